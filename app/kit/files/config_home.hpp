#pragma once

#include <QString>

namespace velmora::kit::files {

// The folder for configuration files: the value of XDG_CONFIG_HOME when it is an absolute
// path (a relative one is ignored, as the CLI ignores it), else ".config" in the home folder.
QString configHome(const QString& xdgConfigHome, const QString& home);

// The app's settings file, "Velmora/VelmoraBar.conf" in the configuration folder.
QString settingsFilePath(const QString& xdgConfigHome, const QString& home);
// The same for this process's environment and home folder.
QString settingsFilePath();

}  // namespace velmora::kit::files
