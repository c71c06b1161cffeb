/*
 * Plain value types, one per subcommand, joined in a variant so that a single value says which
 * subcommand was given and carries just its own arguments. An empty optional stays distinct from a
 * real value such as an empty string or 0, so later code can tell the two apart.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "logs/detail.hpp"

// The parsed `velmora logs` subcommands.
namespace velmora::logs {

struct Allow {
  std::optional<std::string> path;
  std::optional<Detail> detail;
  std::optional<std::string> workspace;
};
struct Deny {
  std::optional<std::string> path;
};
struct Workspace {
  std::string path;
  std::string workspace;
};
struct Status {};
struct DefaultWorkspace {
  std::optional<std::string> workspace;
};
struct Sync {
  std::optional<std::filesystem::path> claude_dir;
  std::optional<std::filesystem::path> codex_dir;
  std::optional<std::filesystem::path> hivemoor_dir;
  bool dry_run = false;
  // Empty and 0 are different values here, so a reader must test for presence before using the
  // number.
  std::optional<std::uint64_t> max_sessions;
  std::vector<std::filesystem::path> sessions;
  bool resync = false;
};
struct Show {
  std::filesystem::path file;
  std::optional<std::filesystem::path> claude_dir;
  std::optional<std::filesystem::path> codex_dir;
  std::optional<std::filesystem::path> hivemoor_dir;
};

using Command = std::variant<Allow, Deny, Workspace, Status, DefaultWorkspace, Sync, Show>;

}  // namespace velmora::logs
