#pragma once

#include <QImage>

#include "kit/sync/sync_state.hpp"

namespace velmora::bar {

// The tray icon for a sync phase, on a 22 by 18 canvas: our mark in white on a green plate,
// with a ring while syncing and a red dot on error in the lower right corner, cut clear of the
// plate. A tray shows the picture as it is, on a panel whose colour the app cannot learn (and
// which seldom follows the app's scheme), so it carries its own contrast: the plate and the
// badges are of a middle lightness that stands out from dark and light panels alike, and the
// mark stands out from the plate.
QImage menuIcon(velmora::kit::sync::SyncPhase::Kind phase, qreal devicePixelRatio = 1.0);

}  // namespace velmora::bar
