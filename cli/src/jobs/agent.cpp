/*
 * Maps agents to names and back; the lookup compares against name(), so both directions share one
 * spelling.
 */
#include "jobs/agent.hpp"

namespace velmora::jobs {

// Any value but Claude yields "codex", so a further agent needs its own case.
std::string_view name(Agent agent) { return agent == Agent::Claude ? "claude" : "codex"; }

std::optional<Agent> agent_named(std::string_view text) {
  for (Agent agent : kAgents) {
    if (name(agent) == text) return agent;
  }
  return std::nullopt;
}

}  // namespace velmora::jobs
