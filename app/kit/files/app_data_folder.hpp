#pragma once

#include <QString>

namespace velmora::kit::files {

// The app's own data folder: "Velmora" under $XDG_DATA_HOME, else under ~/.local/share.
QString appDataFolder();

}  // namespace velmora::kit::files
