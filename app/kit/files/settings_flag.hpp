#pragma once

#include <QVariant>

#include <optional>

namespace velmora::kit::files {

// A stored value as a flag: a Boolean, "true"/"false" or "1"/"0"; none for anything else.
std::optional<bool> flagValue(const QVariant& value);

}  // namespace velmora::kit::files
