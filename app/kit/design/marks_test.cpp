/*
 * Pins the mark's proportions and the badge's position with worked numbers, using the default
 * canvas for the badge.
 */
#include "kit/design/marks.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::design {
namespace {

TEST(Marks, RingNeverThinnerThanOneAndAHalf) {
  EXPECT_DOUBLE_EQ(markGeometry(20).ringWidth, 1.5);  // 20 / 15 is below 1.5
  EXPECT_DOUBLE_EQ(markGeometry(30).ringWidth, 2.0);
  // The dot has no minimum, so it stays at 0.32 * 20 where the ring is already held at 1.5.
  EXPECT_DOUBLE_EQ(markGeometry(20).dotDiameter, 6.4);
  EXPECT_DOUBLE_EQ(markGeometry(50).glowRadius, 11.0);
}

TEST(Marks, BadgeInTheLowerRightCorner) {
  EXPECT_TRUE(badgeShape(MenuBadge::None).oval.isNull());
  const BadgeShape dot = badgeShape(MenuBadge::Dot);
  EXPECT_EQ(dot.oval, QRectF(15, 11, 6, 6));
  EXPECT_EQ(dot.strokeWidth, 0);
  const BadgeShape ring = badgeShape(MenuBadge::Ring);
  // 15 + 0.75 gives the left edge, and 6 - 2 * 0.75 the width.
  EXPECT_EQ(ring.oval, QRectF(15.75, 11.75, 4.5, 4.5));  // the stroke stays inside the 6 by 6 square
  EXPECT_EQ(ring.strokeWidth, 1.5);
}

}  // namespace
}  // namespace velmora::kit::design
