#pragma once

#include <QDateTime>
#include <QString>

namespace velmora::kit::sessions {

// A timestamp written in a test as ISO 8601 text, milliseconds allowed.
inline QDateTime isoTime(const char* text) {
  return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

}  // namespace velmora::kit::sessions
