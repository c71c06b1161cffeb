#pragma once

namespace velmora::bar {

// The web engine draws into windows through a graphics context every window shares. The app
// makes it just before its first window, not at start-up: the engine itself would make it
// with the application, and a tray app idling without a window would pay for it all day.
// Call with an application and before any QQuickWindow exists; later calls do nothing.
void shareGraphicsWithWebViews();

}  // namespace velmora::bar
