#include "shell/menu_icon.hpp"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace velmora::bar {
namespace {

using Kind = velmora::kit::sync::SyncPhase::Kind;

// Alpha at a point of the 22 by 18 canvas (y down), at any pixel ratio.
int alphaAt(const QImage& image, double x, double y) {
  const qreal ratio = image.devicePixelRatio();
  return image.pixelColor(qFloor(x * ratio), qFloor(y * ratio)).alpha();
}

// The relative luminance and contrast ratio of the web's accessibility guidelines.
double luminance(const QColor& colour) {
  const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double first = luminance(a);
  const double second = luminance(b);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The colours of the pixels at least half covered in `area` (canvas units), by how many
// pixels show each, most first.
std::vector<std::pair<QColor, int>> coloursIn(const QImage& image, const QRectF& area) {
  const qreal ratio = image.devicePixelRatio();
  const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio).toRect() & image.rect();
  std::map<QRgb, int> counts;
  for (int y = pixels.top(); y <= pixels.bottom(); ++y)
    for (int x = pixels.left(); x <= pixels.right(); ++x)
      if (const QColor c = image.pixelColor(x, y); c.alpha() >= 128) ++counts[c.rgb()];
  std::vector<std::pair<QColor, int>> colours;
  for (const auto& [rgb, count] : counts) colours.emplace_back(QColor::fromRgb(rgb), count);
  std::stable_sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return colours;
}

TEST(MenuIcon, BadgePerPhaseInTheLowerRightCorner) {
  for (const qreal ratio : {1.0, 2.0}) {
    const QImage idle = menuIcon(Kind::Idle, ratio);
    const QImage syncing = menuIcon(Kind::Syncing, ratio);
    const QImage error = menuIcon(Kind::Error, ratio);
    EXPECT_EQ(idle.size(), QSize(22, 18) * ratio);
    EXPECT_EQ(idle.deviceIndependentSize(), QSizeF(22, 18));
    // The badge square is x 15..21, y 11..17: empty when idle, a ring (open centre,
    // drawn edge) while syncing, a filled dot on error.
    EXPECT_EQ(alphaAt(idle, 20.5, 14), 0);
    EXPECT_GT(alphaAt(syncing, 20.3, 14), 128);
    EXPECT_LT(alphaAt(syncing, 18, 14), 64);
    EXPECT_GT(alphaAt(error, 18, 14), 200);
    EXPECT_GT(alphaAt(error, 20.3, 14), 128);
  }
}

// A tray cannot say what colour its panel is, and most panels are dark whatever the app's
// scheme: the glyph, the mark on it and the phase's badge stand out (3:1 at the least) from a
// dark panel and a light one alike.
TEST(MenuIcon, ReadsOnDarkAndLightPanels) {
  const QColor panels[] = {QColor("#1e1e1e"), QColor("#f0f0f0")};
  const QRectF glyph(1, 1, 14, 16);  // left of the badge's square
  const QRectF badge(15, 11, 6, 6);
  for (const qreal ratio : {1.0, 2.0}) {
    for (const Kind phase : {Kind::Idle, Kind::Syncing, Kind::Error}) {
      SCOPED_TRACE(::testing::Message() << "phase " << static_cast<int>(phase) << " at " << ratio << "x");
      const QImage icon = menuIcon(phase, ratio);
      const auto shape = coloursIn(icon, glyph);
      ASSERT_FALSE(shape.empty());
      const QColor body = shape.front().first;
      for (const QColor& panel : panels) {
        EXPECT_GE(contrast(body, panel), 3.0) << qPrintable(body.name()) << " on " << qPrintable(panel.name());
      }
      // The mark: a tenth of the glyph at least, in a colour that stands out from its body.
      int total = 0, mark = 0;
      for (const auto& [colour, count] : shape) {
        total += count;
        if (contrast(colour, body) >= 3.0) mark += count;
      }
      EXPECT_GE(mark * 10, total) << mark << " of " << total << " pixels";
      if (phase == Kind::Idle) continue;
      const auto marks = coloursIn(icon, badge);
      ASSERT_FALSE(marks.empty());
      for (const QColor& panel : panels) {
        EXPECT_GE(contrast(marks.front().first, panel), 3.0)
            << "badge " << qPrintable(marks.front().first.name()) << " on " << qPrintable(panel.name());
      }
    }
  }
}

}  // namespace
}  // namespace velmora::bar
