#pragma once

#include <string>
#include <string_view>

#include "error.hpp"

namespace velmora {

// Writes the archive to `target` through "<target>.part" and a rename, so the target
// only ever appears whole. Without `force` an existing target is left alone.
Result<> write_export(const std::string& target, std::string_view bytes, bool force);

}  // namespace velmora
