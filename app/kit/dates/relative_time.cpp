/*
 * Words the age of a date, answering for the first minute itself and leaving older dates to the
 * formatter.
 */
#include "kit/dates/relative_time.hpp"

namespace velmora::kit::dates {

RelativeTime::RelativeTime(const QLocale& locale, QObject* parent)
    : QObject(parent), formatter_(locale, RelativeDateFormatter::Units::Short) {}

QString RelativeTime::text(const QDateTime& date, const QDateTime& now) const {
  if (date.secsTo(now) < 60) return QStringLiteral("just now");
  return formatter_.text(date, now);
}

QString RelativeTime::text(const QDateTime& date) const {
  // Without this check an invalid date would read "just now", since secsTo gives 0 for it.
  if (!date.isValid()) return {};
  return text(date, QDateTime::currentDateTimeUtc());
}

}  // namespace velmora::kit::dates
