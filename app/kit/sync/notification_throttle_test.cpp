/*
 * Feeds the throttle fixed instants counted from one start time, so no expectation depends on the
 * real clock. One test follows counts through the upload side, the other follows texts through the
 * error side.
 */
#include "kit/sync/notification_throttle.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::sync {
namespace {

const QDateTime kThrottleStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

TEST(NotificationThrottleUpload, HoldsCountsBackInsideTheInterval) {
  NotificationThrottle t(600, 1800);
  EXPECT_EQ(t.upload(2, kThrottleStart), 2);
  EXPECT_EQ(t.upload(3, kThrottleStart.addSecs(100)), std::nullopt);
  // 650 s is past the interval, yet a count of zero does not release the 3 held.
  EXPECT_EQ(t.upload(0, kThrottleStart.addSecs(650)), std::nullopt);
  EXPECT_EQ(t.heldUploads, 3);
  EXPECT_EQ(t.upload(1, kThrottleStart.addSecs(700)), 4);
  EXPECT_EQ(t.heldUploads, 0);
}

TEST(NotificationThrottleError, TheSameTextAtMostOncePerInterval) {
  NotificationThrottle t(600, 1800);
  const QString a = QStringLiteral("A"), b = QStringLiteral("B");
  const struct {
    const QString& text;
    int at;
    bool shown;
  } steps[] = {{a, 0, true}, {a, 100, false}, {b, 200, true}, {a, 300, true}, {a, 400, false}, {a, 2100, true}};
  // A shows again at 300 s because B came between; a repeat then waits the full 1800 s, until 2100
  // s.
  for (const auto& step : steps) EXPECT_EQ(t.error(step.text, kThrottleStart.addSecs(step.at)), step.shown) << step.at;
}

}  // namespace
}  // namespace velmora::kit::sync
