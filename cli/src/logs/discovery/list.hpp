#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "error.hpp"
#include "logs/discovery/listed.hpp"
#include "logs/optin/allowlist.hpp"

namespace velmora::logs {

// Every session file: the Claude Code sessions (two levels deep), the Codex rollouts (any
// depth), then the colony transcripts oldest first. Without `all_colonies` only colonies
// whose root is opted in contribute.
Result<std::vector<ListedFile>> list_files(const std::filesystem::path& claude_dir,
                                           const std::filesystem::path& codex_dir,
                                           const std::optional<std::filesystem::path>& hivemoor_dir,
                                           const AllowlistFile& allowlist, bool all_colonies);

// The transcripts of the given colonies, ordered by modification time (files without one
// first), then path.
std::vector<ListedFile> colony_files(const std::vector<hivemoor::Colony>& colonies, const AllowlistFile& allowlist,
                                     bool all_colonies);

}  // namespace velmora::logs
