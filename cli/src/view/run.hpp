#pragma once

#include <string_view>

#include "error.hpp"
#include "out.hpp"
#include "view/args.hpp"

namespace velmora::view {

// `velmora view`: serves the brain map on 127.0.0.1 until the process is stopped;
// returns only when start-up fails.
Result<> run(std::string_view api_url, const ViewArgs& args, const Out& out);

}  // namespace velmora::view
