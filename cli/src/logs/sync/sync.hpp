#pragma once

#include <string_view>

#include "error.hpp"
#include "logs/command.hpp"
#include "out.hpp"

namespace velmora::logs {

// Runs one sync: uploads new and changed opted-in sessions and prints the report.
Result<> sync(const Sync& options, std::string_view api_url, const Out& out);

}  // namespace velmora::logs
