#pragma once

#include <filesystem>
#include <optional>

#include "logs/hivemoor/colonies.hpp"

namespace velmora::logs {

// Which reader a transcript goes to; colony transcripts are Claude Code transcripts.
enum class Agent { ClaudeCode, Codex };

// One session file found by the listing.
struct ListedFile {
  Agent agent = Agent::ClaudeCode;
  std::filesystem::path path;
  std::optional<hivemoor::Colony> colony;

  friend bool operator==(const ListedFile&, const ListedFile&) = default;
};

}  // namespace velmora::logs
