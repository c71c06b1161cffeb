#pragma once

#include <QColor>
#include <QImage>

#include "kit/sync/sync_state.hpp"

namespace velmora::bar {

// The tray icon for a sync phase: our mark, with a ring while syncing and a dot on error,
// on a 22 by 18 canvas. Drawn in `ink` (the colour scheme's text colour): trays show the
// image as it is, they do not tint it.
QImage menuIcon(velmora::kit::sync::SyncPhase::Kind phase, const QColor& ink, qreal devicePixelRatio = 1.0);

}  // namespace velmora::bar
