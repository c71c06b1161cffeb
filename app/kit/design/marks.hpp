#pragma once

#include <QRectF>
#include <QSizeF>

// The geometry of the product mark (a ring with a dot) and of the badge the tray icon
// adds for the sync phase.
namespace velmora::kit::design {

struct MarkGeometry {
  double ringWidth;    // the ring's inner border
  double dotDiameter;
  double glowRadius;   // how far the dot's glow reaches beyond it (dark scheme only)
};

MarkGeometry markGeometry(double size);

// The tray icon's canvas and where its glyph sits.
inline constexpr QSizeF kMenuIconSize{22, 18};
inline constexpr QRectF kMenuIconGlyph{1, 1, 16, 16};

enum class MenuBadge { None, Ring, Dot };

// Where the badge is drawn (y pointing down): 6 by 6 in the lower right corner, its
// right edge 1 from the canvas's; a ring is stroked 1.5 wide inside that square.
struct BadgeShape {
  QRectF oval;
  double strokeWidth = 0;  // 0: filled
};

BadgeShape badgeShape(MenuBadge badge, QSizeF canvas = kMenuIconSize);

}  // namespace velmora::kit::design
