/*
 * Parses a time stamp strictly from left to right and returns it in UTC. A cursor hands out digits
 * and literals, and parse stops at the first piece that does not fit. Calendar and clock ranges
 * are checked at the end by Qt's own date and time types.
 */
#include "kit/dates/iso_date.hpp"

#include <QDate>
#include <QTime>

namespace velmora::kit::dates {
namespace {

// Reads forward through a text it only refers to, so the text must outlive the cursor. A read that
// fails leaves the position where it was.
class Cursor {
 public:
  explicit Cursor(const QString& text) : text_(text) {}

  bool atEnd() const { return position_ == text_.size(); }
  bool literal(QChar c) {
    if (atEnd() || text_[position_] != c) return false;
    ++position_;
    return true;
  }
  std::optional<int> digits(int count) {
    if (position_ + count > text_.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const QChar c = text_[position_ + i];
      // Only ASCII digits pass; digits of other scripts are refused, as are signs and spaces.
      if (c < u'0' || c > u'9') return std::nullopt;
      value = value * 10 + (c.unicode() - u'0');
    }
    position_ += count;
    return value;
  }
  // One or more digits after the point, as milliseconds (further digits truncated).
  std::optional<int> fractionMilliseconds() {
    int millis = 0;
    int count = 0;
    while (!atEnd() && text_[position_] >= u'0' && text_[position_] <= u'9') {
      if (count < 3) millis = millis * 10 + (text_[position_].unicode() - u'0');
      ++count;
      ++position_;
    }
    if (count == 0) return std::nullopt;
    // Pads short fractions: ".25" is read as 25 and becomes 250. With three or more digits nothing
    // is added, so ".1234567" stays 123.
    for (int i = count; i < 3; ++i) millis *= 10;
    return millis;
  }
  std::optional<QChar> next() {
    if (atEnd()) return std::nullopt;
    return text_[position_++];
  }

 private:
  const QString& text_;
  qsizetype position_ = 0;
};

}  // namespace

std::optional<QDateTime> ISODate::parse(const QString& text) {
  Cursor in(text);
  const auto year = in.digits(4);
  if (!year || !in.literal(u'-')) return std::nullopt;
  const auto month = in.digits(2);
  if (!month || !in.literal(u'-')) return std::nullopt;
  const auto day = in.digits(2);
  if (!day || !in.literal(u'T')) return std::nullopt;
  const auto hour = in.digits(2);
  if (!hour || !in.literal(u':')) return std::nullopt;
  const auto minute = in.digits(2);
  if (!minute || !in.literal(u':')) return std::nullopt;
  const auto second = in.digits(2);
  if (!second) return std::nullopt;
  int millis = 0;
  if (in.literal(u'.')) {
    const auto fraction = in.fractionMilliseconds();
    if (!fraction) return std::nullopt;
    millis = *fraction;
  }
  int offsetSeconds = 0;
  const auto zone = in.next();
  if (!zone) return std::nullopt;
  if (*zone == u'+' || *zone == u'-') {
    const auto offsetHours = in.digits(2);
    if (!offsetHours || !in.literal(u':')) return std::nullopt;
    const auto offsetMinutes = in.digits(2);
    // The offset never passes through QTime, so its ranges are checked here.
    if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59) return std::nullopt;
    // "-01:30" gives -5400 seconds. Subtracting that at the end adds an hour and a half, so 08:30
    // becomes 10:00 UTC.
    offsetSeconds = (*offsetHours * 60 + *offsetMinutes) * 60 * (*zone == u'-' ? -1 : 1);
  } else if (*zone != u'Z') {
    return std::nullopt;
  }
  // Even a single space after the zone refuses the text.
  if (!in.atEnd()) return std::nullopt;

  const QDate date(*year, *month, *day);
  const QTime time(*hour, *minute, *second, millis);
  // Catches well-formed but impossible values, such as 29 February 2023 or hour 24. Second 60 is
  // refused too, since QTime ends at 59.
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  // The wall time at that offset, moved to UTC.
  return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

}  // namespace velmora::kit::dates
