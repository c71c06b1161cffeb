#pragma once

#include <QDateTime>

namespace velmora::kit::sync {

// Seconds from one date to another, with the fraction; negative when `to` is earlier.
inline double secondsBetween(const QDateTime& from, const QDateTime& to) {
  return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

}  // namespace velmora::kit::sync
