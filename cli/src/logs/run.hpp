#pragma once

#include <string_view>

#include "error.hpp"
#include "logs/command.hpp"
#include "out.hpp"

namespace velmora::logs {

// Runs one `velmora logs` subcommand.
Result<> run(const Command& command, std::string_view api_url, const Out& out);

}  // namespace velmora::logs
