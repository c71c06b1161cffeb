#pragma once

#include <QString>

namespace velmora::kit::files {

// The last component of a path: trailing slashes ignored, "/" alone stays "/".
QString lastPathComponent(const QString& path);

// `base` and `relative` joined by one "/" (a trailing "/" of `base` is not doubled).
QString joinPath(const QString& base, const QString& relative);

}  // namespace velmora::kit::files
