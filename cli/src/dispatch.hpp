#pragma once

#include "command.hpp"
#include "error.hpp"
#include "out.hpp"

namespace velmora {

// Runs the parsed command; every handler prints its own result. Success carries the exit
// status to end with (0 but for a command whose result has a status of its own).
Result<int> run(const Cli& cli, const Out& out);

}  // namespace velmora
