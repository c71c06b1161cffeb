#pragma once

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace velmora::signals {

// A program that starts velmora and looks after it (the desktop app) names itself in
// VELMORA_PARENT_PID. The run then gets SIGTERM when that parent ends, however it ends (a
// hard kill too), and stops as it does on its parent's own SIGTERM; a parent already gone
// ends it at once. The variable is cleared, so nothing this run starts sees it. Called once,
// first thing, before any thread starts.
void end_with_parent();

// The parent's id in the variable's text: decimal digits only, greater than 1 (init adopts
// every orphan, so it names no parent of ours).
std::optional<pid_t> parent_in(std::string_view text);

}  // namespace velmora::signals
