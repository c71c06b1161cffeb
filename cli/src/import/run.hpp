#pragma once

#include <string_view>

#include "error.hpp"
#include "import/format.hpp"
#include "out.hpp"

namespace velmora::import {

// Hands each `import` subcommand to its kind: a folder, or a chat export of either shape.
Result<> run(const Format& format, std::string_view api_url, const Out& out);

}  // namespace velmora::import
