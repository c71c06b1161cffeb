#pragma once

#include "error.hpp"
#include "logs/command.hpp"
#include "out.hpp"

// The commands that change the opt-in file. Each reads it, changes it in memory, writes
// it back whole (also when nothing changed) and prints the opt-in summary.
namespace velmora::logs {

Result<> allow(const Allow& command, const Out& out);
Result<> deny(const Deny& command, const Out& out);
Result<> set_workspace(const Workspace& command, const Out& out);
Result<> set_default_workspace(const DefaultWorkspace& command, const Out& out);

}  // namespace velmora::logs
