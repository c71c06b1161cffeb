#pragma once

class QWindow;

namespace velmora::bar {

// Fits a window about to show into the room its screen leaves free (the desktop's panels taken
// off, at whatever scale the desktop runs): its own size where that fits; else as much as the
// room holds, its least size giving way as well, and its frame placed at the room's corner.
void fitToScreen(QWindow& window);

}  // namespace velmora::bar
