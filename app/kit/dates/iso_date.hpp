#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace velmora::kit::dates {

// The one reader of service time stamps: RFC 3339 date-time with a fraction of a second,
// else without one; "Z" or "±hh:mm". A date alone, a space for "T" or no zone give none.
// (Qt's ISO reading accepts a bare date, so it is not used.)
namespace ISODate {
std::optional<QDateTime> parse(const QString& text);
}  // namespace ISODate

}  // namespace velmora::kit::dates
