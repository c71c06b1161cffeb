#pragma once

#include <optional>
#include <string_view>

#include "jobs/command.hpp"

namespace velmora::jobs {

// The agent's command-line name: "claude" or "codex".
std::string_view name(Agent agent);

// The agent named exactly "claude" or "codex".
std::optional<Agent> agent_named(std::string_view name);

inline constexpr Agent kAgents[] = {Agent::Claude, Agent::Codex};

}  // namespace velmora::jobs
