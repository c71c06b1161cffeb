#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include "kit/dates/relative_date.hpp"

namespace velmora::kit::dates {

// How long ago a date was, for lists: "just now" under a minute (and for a date after now),
// else the locale's short words ("5 min. ago"). One instance serves the whole app, so the
// locale's data is loaded once; the text is worked out when asked, never refreshed.
class RelativeTime : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit RelativeTime(const QLocale& locale = QLocale::system(), QObject* parent = nullptr);

  QString text(const QDateTime& date, const QDateTime& now) const;
  // Against the current time; "" for an invalid date.
  Q_INVOKABLE QString text(const QDateTime& date) const;

 private:
  RelativeDateFormatter formatter_;
};

}  // namespace velmora::kit::dates
