#pragma once

#include <QString>

#include <optional>

namespace velmora::kit::update {

// The release folder the app runs from, when it may be replaced in place: the program is
// <root>/bin/VelmoraBar, <root> is a real folder of the user's whose manifest.json names the
// app, and <root>'s parent belongs to the user alone. None elsewhere (a build tree, a package).
std::optional<QString> installRoot(const QString& executablePath);

}  // namespace velmora::kit::update
