/*
 * Pins which time stamps the parser accepts, and the exact UTC instant each gives, then lists near
 * misses that must give none.
 */
#include "kit/dates/iso_date.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::dates {
namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(ISODate, ReadsRFC3339WithAndWithoutAFraction) {
  EXPECT_EQ(ISODate::parse("2024-05-01T10:00:00Z"), utc(2024, 5, 1, 10, 0, 0));
  EXPECT_EQ(ISODate::parse("2024-05-01T10:00:00.250Z"), utc(2024, 5, 1, 10, 0, 0, 250));
  // msecsTo runs from the later time back to the earlier one, hence the negative result.
  EXPECT_EQ(ISODate::parse("2024-05-01T10:00:00.250Z")->msecsTo(*ISODate::parse("2024-05-01T10:00:00Z")), -250);
  EXPECT_EQ(ISODate::parse("2024-05-01T12:00:00+02:00"), ISODate::parse("2024-05-01T10:00:00Z"));
  EXPECT_EQ(ISODate::parse("2024-05-01T08:30:00-01:30"), utc(2024, 5, 1, 10, 0, 0));
  EXPECT_EQ(ISODate::parse("2026-01-02T03:04:05.678+01:00"), utc(2026, 1, 2, 2, 4, 5, 678));
  // Digits past the third are cut, not rounded.
  EXPECT_EQ(ISODate::parse("2026-01-02T03:04:05.1234567Z"), utc(2026, 1, 2, 3, 4, 5, 123));
}

TEST(ISODate, RefusesEverythingElse) {
  // Most entries are one step from a valid stamp: a missing zone, seconds or fraction digits, an
  // offset without its colon or minutes, a lowercase t and z, or a trailing space.
  for (const char* text : {"2024-05-01", "2024-05-01 10:00:00Z", "2024-05-01T10:00:00", "2024-05-01T10:00Z",
                           "2024-05-01T10:00:00.Z", "2024-05-01T10:00:00+0200", "2024-05-01T10:00:00+02",
                           "2024-13-01T10:00:00Z", "2023-02-29T10:00:00Z", "2024-05-01T24:00:00Z",
                           "2024-05-01t10:00:00z", "2024-05-01T10:00:00Z ", "", "yesterday"}) {
    EXPECT_EQ(ISODate::parse(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace velmora::kit::dates
