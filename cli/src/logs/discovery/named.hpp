#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "error.hpp"
#include "logs/discovery/listed.hpp"

namespace velmora::logs {

// The canonical paths of the files named with `--session`, or "--session {}: {}" for the
// first that cannot be resolved.
Result<std::set<std::filesystem::path>> resolve_only(const std::vector<std::filesystem::path>& paths);

// Every named path must be one of the listed session files (compared canonically).
Result<> check_named(const std::vector<ListedFile>& listed,
                     const std::optional<std::set<std::filesystem::path>>& named,
                     const std::filesystem::path& claude_dir, const std::filesystem::path& codex_dir);

}  // namespace velmora::logs
