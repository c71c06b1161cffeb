/*
 * Runs the schedule on a clock moved by hand with a 2 ms tick, so that hours pass within
 * milliseconds, and checks that the real boot clock advances.
 */
#include "kit/update/update_schedule.hpp"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::kit::update {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(UpdateSchedule, FallsDueTenSecondsAfterStartThenSixHoursAfterEachCheckCountingSleep) {
  milliseconds now{5'000'000};
  // The clock reads `now` by reference, so changing the variable moves the schedule's time.
  UpdateSchedule schedule([&] { return now; }, milliseconds(2));
  QSignalSpy due(&schedule, &UpdateSchedule::due);
  schedule.start();
  const struct {
    const char* what;
    milliseconds advance;
    bool checkEnded;  // before advancing
    int dueCount;
  } steps[] = {
      {"9.9 s after start", milliseconds(9'900), false, 0},
      {"10 s after start", milliseconds(100), false, 1},
      {"no second wake-up before the check ends", hours(7), false, 1},
      {"5 h 59 min after that check ended", hours(5) + std::chrono::minutes(59), true, 1},
      {"6 h after it", std::chrono::minutes(1), false, 2},
      // The timer does not count a suspend, the clock does: a 7 h sleep makes the check due at once.
      {"after a 7 h suspend", hours(7), true, 3},
  };
  // The steps build on one another. checkEnded() comes before the advance, so its six hours count
  // from the old time; the 20 ms wait leaves room for several wake-ups.
  for (const auto& step : steps) {
    if (step.checkEnded) schedule.checkEnded();
    now += step.advance;
    QTest::qWait(20);
    EXPECT_EQ(due.count(), step.dueCount) << step.what;
  }
}

TEST(UpdateSchedule, TheBootClockCountsForward) {
  const auto first = UpdateSchedule::bootClock();
  QTest::qWait(5);
  EXPECT_GT(UpdateSchedule::bootClock(), first);
}

}  // namespace
}  // namespace velmora::kit::update
