/*
 * Checks the wording of relative dates in English and German and in both styles. Each row moves
 * one date away from a fixed current time, and the three formatters must each turn that same pair
 * into their own text.
 */
#include "kit/dates/relative_date.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::dates {
namespace {

// Fixed, so no expected text depends on when the test runs.
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-01T12:00:00Z"), Qt::ISODate);

TEST(RelativeDateFormatter, TheLargestWholeUnitInEitherStyle) {
  const RelativeDateFormatter full(QLocale(QStringLiteral("en_US")));
  const RelativeDateFormatter brief(QLocale(QStringLiteral("en_US")), RelativeDateFormatter::Units::Short);
  const RelativeDateFormatter german(QLocale(QStringLiteral("de_DE")), RelativeDateFormatter::Units::Short);
  const struct {
    // Positive lies in the past; -3600 puts the date an hour after now and gives "in 1 hour". The
    // 119 row is a minute and 59 seconds, which must still count as 1 minute, not round to 2.
    qint64 secondsAgo;
    const char* full;
    const char* brief;
    const char* german;
  } cases[] = {
      {0, "now", "now", "jetzt"},  // not "in 0 seconds"
      {45, "45 seconds ago", "45 sec. ago", "vor 45 Sek."},
      {119, "1 minute ago", "1 min. ago", "vor 1 Min."},
      {86400 * 6, "6 days ago", "6 days ago", "vor 6 Tagen"},
      {86400 * 7, "1 week ago", "1 wk. ago", "vor 1 Woche"},
      {86400 * 30, "1 month ago", "1 mo. ago", "vor 1 Monat"},
      {86400 * 365 * 2, "2 years ago", "2 yr. ago", "vor 2 Jahren"},
      {-3600, "in 1 hour", "in 1 hr.", "in 1 Std."},
  };
  for (const auto& c : cases) {
    const QDateTime date = now.addSecs(-c.secondsAgo);
    EXPECT_EQ(full.text(date, now), QString::fromUtf8(c.full)) << c.secondsAgo;
    EXPECT_EQ(brief.text(date, now), QString::fromUtf8(c.brief)) << c.secondsAgo;
    EXPECT_EQ(german.text(date, now), QString::fromUtf8(c.german)) << c.secondsAgo;
  }
}

}  // namespace
}  // namespace velmora::kit::dates
