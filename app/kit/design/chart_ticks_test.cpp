/*
 * Checks the marks of both chart axes with the default limits, four steps for values and seven
 * marks for days.
 */
#include "kit/design/chart_ticks.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::design {
namespace {

TEST(ChartTicks, ValueMarksAreRoundAndReachTheTop) {
  // For 7 a step of 1 would take seven steps, so 2 is used and the marks run past the value to 8.
  // For 12345 a step of 2000 still needs seven, and 5000 needs three.
  const struct {
    std::int64_t max;
    std::vector<std::int64_t> ticks;
  } cases[] = {
      {0, {0, 1}},
      {-5, {0, 1}},
      {1, {0, 1}},
      {3, {0, 1, 2, 3}},
      {7, {0, 2, 4, 6, 8}},
      {10, {0, 5, 10}},
      {12345, {0, 5000, 10000, 15000}},
      {2'000'000, {0, 500'000, 1'000'000, 1'500'000, 2'000'000}},
  };
  for (const auto& c : cases) EXPECT_EQ(valueTicks(c.max), c.ticks) << c.max;
}

TEST(ChartTicks, DayMarksThinOutWithTheRange) {
  const QDate start(2026, 1, 15);
  // The year runs to 14 January 2027. Monthly marks would be 12, so every other month is taken,
  // counted from January: March is the first inside the range.
  const struct {
    const char* name;
    int days;
    std::size_t count;
    QDate firstMark;
    QDate secondMark;
  } cases[] = {
      {"one day", 1, 1, start, {}},
      {"a week, daily", 7, 7, start, start.addDays(1)},
      {"two weeks, every other day", 14, 7, start, start.addDays(2)},
      {"a month, weekly", 31, 5, start, start.addDays(7)},
      {"a year, every other month", 365, 6, QDate(2026, 3, 1), QDate(2026, 5, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last day is part of the range, hence one less.
    const auto ticks = dayTicks(start, start.addDays(c.days - 1));
    ASSERT_EQ(ticks.size(), c.count);
    EXPECT_EQ(ticks[0], c.firstMark);
    if (c.count > 1) {
      EXPECT_EQ(ticks[1], c.secondMark);
    }
    for (const QDate& tick : ticks) EXPECT_TRUE(tick >= start && tick <= start.addDays(c.days - 1));
  }
  EXPECT_TRUE(dayTicks(start, start.addDays(-1)).empty());
  EXPECT_TRUE(dayTicks(QDate(), start).empty());
}

}  // namespace
}  // namespace velmora::kit::design
