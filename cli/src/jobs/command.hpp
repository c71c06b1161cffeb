/*
 * Plain option values for the jobs subcommands; a Command holds one of the two at a time.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>

// The parsed `velmora jobs` subcommands.
namespace velmora::jobs {

// name() and describe() treat every value other than Claude as Codex, so a new agent must be added
// there and in kAgents.
enum class Agent { Claude, Codex };

struct Paths {
  std::optional<std::filesystem::path> claude;
  std::optional<std::filesystem::path> codex;
};

struct Agents {
  Paths paths;
};
struct Run {
  std::optional<Agent> agent;
  bool once = false;
  std::uint64_t poll = 5;
  std::uint64_t timeout = 300;
  Paths paths;
};

using Command = std::variant<Agents, Run>;

}  // namespace velmora::jobs
