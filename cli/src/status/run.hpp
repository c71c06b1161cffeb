#pragma once

#include <string_view>

#include "error.hpp"
#include "status/args.hpp"

namespace velmora::status {

// `velmora status`: prints the report; true when the brain needs attention.
Result<bool> run(std::string_view api_url, const StatusArgs& args, bool json);

// The command as the dispatcher runs it, giving the exit status: 2 for a report that needs
// attention, and a missing sign-in is an ordinary error here (exit status 1), so that 2
// always means "needs attention".
Result<int> command(std::string_view api_url, const StatusArgs& args, bool json);

}  // namespace velmora::status
