#include "shell/menu_icon.hpp"

#include <gtest/gtest.h>

namespace velmora::bar {
namespace {

using Kind = velmora::kit::sync::SyncPhase::Kind;

// Alpha at a point of the 22 by 18 canvas (y down), at any pixel ratio.
int alphaAt(const QImage& image, double x, double y) {
  const qreal ratio = image.devicePixelRatio();
  return image.pixelColor(qFloor(x * ratio), qFloor(y * ratio)).alpha();
}

TEST(MenuIcon, BadgePerPhaseInTheLowerRightCorner) {
  const QColor ink("#e9f0f0");
  for (const qreal ratio : {1.0, 2.0}) {
    const QImage idle = menuIcon(Kind::Idle, ink, ratio);
    const QImage syncing = menuIcon(Kind::Syncing, ink, ratio);
    const QImage error = menuIcon(Kind::Error, ink, ratio);
    EXPECT_EQ(idle.size(), QSize(22, 18) * ratio);
    EXPECT_EQ(idle.deviceIndependentSize(), QSizeF(22, 18));
    // The badge square is x 15..21, y 11..17: empty when idle, a ring (open centre,
    // drawn edge) while syncing, a filled dot on error.
    EXPECT_EQ(alphaAt(idle, 20.5, 14), 0);
    EXPECT_GT(alphaAt(syncing, 20.3, 14), 128);
    EXPECT_LT(alphaAt(syncing, 18, 14), 64);
    EXPECT_GT(alphaAt(error, 18, 14), 200);
    EXPECT_GT(alphaAt(error, 20.3, 14), 128);
    // The mark is drawn in every phase, in the ink given.
    int marked = 0;
    for (int y = 0; y < idle.height(); ++y)
      for (int x = 0; x < idle.width() * 2 / 3; ++x)
        if (const QColor c = idle.pixelColor(x, y); c.alpha() >= 128) {
          ++marked;
          if (c.alpha() == 255) {
            EXPECT_EQ(c.rgb(), ink.rgb());
          }
        }
    EXPECT_GT(marked, 20 * ratio * ratio);
  }
}

TEST(MenuIcon, TakesTheInkOfTheScheme) {
  const QImage dark = menuIcon(Kind::Error, QColor("#101d21"));
  EXPECT_EQ(dark.pixelColor(18, 14).rgb(), QColor("#101d21").rgb());
}

}  // namespace
}  // namespace velmora::bar
