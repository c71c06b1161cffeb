#pragma once

#include <QImage>
#include <QString>

#include "shell/launch_options.hpp"

class QQuickWindow;

namespace velmora::bar {

// Writes `image` as a PNG at `path` (relative to the working folder), replacing what was
// there in one step; false when it could not be written.
bool writePng(const QImage& image, const QString& path);

// Takes the picture the launch options ask for: `delay` after `window` first shows its
// content, the window as drawn, written to the path. The app runs on. A window hidden or
// gone before then ends the wait and nothing is written. Owned by the window.
void snapshotWhenShown(QQuickWindow* window, const LaunchOptions::Snapshot& request);

}  // namespace velmora::bar
