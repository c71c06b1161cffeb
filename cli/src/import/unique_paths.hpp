#pragma once

#include <vector>

#include "error.hpp"
#include "import/source.hpp"

namespace velmora::import {

// Fails when two sources of the plan would upload under one path, where the later would
// silently replace the earlier. The error names them by their 1-based place in the plan,
// never by path: a redacted path can still hint at the secret it held.
Result<> check_unique_paths(const std::vector<Source>& sources);

}  // namespace velmora::import
