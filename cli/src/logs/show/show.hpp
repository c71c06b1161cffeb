#pragma once

#include "error.hpp"
#include "logs/command.hpp"
#include "out.hpp"

namespace velmora::logs {

// `logs show FILE`: the body a sync run would upload for one session file, opted in or not.
Result<> show(const Show& command, const Out& out);

}  // namespace velmora::logs
