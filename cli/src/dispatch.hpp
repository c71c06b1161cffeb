#pragma once

#include "command.hpp"
#include "error.hpp"
#include "out.hpp"

namespace velmora {

// Runs the parsed command; every handler prints its own result.
Result<> run(const Cli& cli, const Out& out);

}  // namespace velmora
