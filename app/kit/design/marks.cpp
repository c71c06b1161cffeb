/*
 * Derives the mark's measures and the badge's outline from sizes alone, without drawing anything.
 */
#include "kit/design/marks.hpp"

#include <algorithm>

namespace velmora::kit::design {

MarkGeometry markGeometry(double size) {
  return {.ringWidth = std::max(size / 15.0, 1.5), .dotDiameter = 0.32 * size, .glowRadius = 0.22 * size};
}

BadgeShape badgeShape(MenuBadge badge, QSizeF canvas) {
  // On the 22 by 18 canvas the square starts at 15, 11 and ends at 21, 17.
  const QRectF corner(canvas.width() - 7, canvas.height() - 7, 6, 6);
  switch (badge) {
    case MenuBadge::None: return {};
    // A stroke is centred on its outline, so the inset is half of 1.5.
    case MenuBadge::Ring: return {.oval = corner.adjusted(0.75, 0.75, -0.75, -0.75), .strokeWidth = 1.5};
    case MenuBadge::Dot: return {.oval = corner};
  }
  return {};
}

}  // namespace velmora::kit::design
