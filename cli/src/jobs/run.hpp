#pragma once

#include <string_view>

#include "error.hpp"
#include "jobs/command.hpp"
#include "out.hpp"

namespace velmora::jobs {

// Runs one `velmora jobs` subcommand.
Result<> run(const Command& command, std::string_view api_url, const Out& out);

}  // namespace velmora::jobs
