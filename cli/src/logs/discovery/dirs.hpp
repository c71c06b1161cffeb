#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "error.hpp"

namespace velmora::logs {

// The transcript folders of one command.
struct SessionDirs {
  std::filesystem::path claude;                  // Claude Code projects
  std::filesystem::path codex;                   // Codex sessions
  std::optional<std::string> home;               // HOME, when set and not empty
  std::optional<std::filesystem::path> hivemoor; // Hivemoor root folder, when there is one
};

// The folders from the `--claude-dir`, `--codex-dir` and `--hivemoor-dir` overrides, else
// below HOME. An override must be an existing folder; defaults are not checked, except
// that the Hivemoor one is used only when it exists.
Result<SessionDirs> session_dirs(const std::optional<std::filesystem::path>& claude_dir,
                                 const std::optional<std::filesystem::path>& codex_dir,
                                 const std::optional<std::filesystem::path>& hivemoor_dir);

// One folder option: the override when it is a folder, else the default; `option` names
// the option in the failure texts.
Result<std::filesystem::path> resolve_dir(const std::optional<std::filesystem::path>& given,
                                          const std::optional<std::filesystem::path>& fallback,
                                          std::string_view option);

}  // namespace velmora::logs
