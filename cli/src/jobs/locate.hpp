#pragma once

#include <filesystem>
#include <optional>

#include "auth/environment.hpp"
#include "jobs/command.hpp"

namespace velmora::jobs {

// The agent's program: the explicit path when one is given (an existing regular file, or
// nothing), else the first executable regular file of that name in the folders of PATH,
// then ~/.local/bin, ~/.claude/local, ~/.npm-global/bin and /usr/local/bin. Empty and
// relative folders are skipped, so a program planted in the working folder is never run.
std::optional<std::filesystem::path> locate(Agent agent, const Paths& paths, const auth::Env& env);
std::optional<std::filesystem::path> locate(Agent agent, const Paths& paths);

}  // namespace velmora::jobs
