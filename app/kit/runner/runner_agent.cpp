/*
 * Maps each agent to its id, labels and models, and an id back to its agent. The choices test for
 * Claude and treat anything else as Codex, so a third agent would get Codex's texts until each
 * function is extended.
 */
#include "kit/runner/runner_agent.hpp"

namespace velmora::kit::runner {

QString runnerAgentId(RunnerAgent agent) {
  return agent == RunnerAgent::Claude ? QStringLiteral("claude") : QStringLiteral("codex");
}

QString runnerAgentTitle(RunnerAgent agent) {
  return agent == RunnerAgent::Claude ? QStringLiteral("Claude Code") : QStringLiteral("Codex");
}

QString runnerAgentSubscription(RunnerAgent agent) {
  return agent == RunnerAgent::Claude ? QStringLiteral("Claude subscription") : QStringLiteral("ChatGPT subscription");
}

QStringList runnerAgentModels(RunnerAgent agent) {
  if (agent == RunnerAgent::Claude) {
    return {QStringLiteral("sonnet"), QStringLiteral("opus"), QStringLiteral("haiku"), QStringLiteral("fable")};
  }
  return {QStringLiteral("gpt-5.6-sol"), QStringLiteral("gpt-5.6-terra"), QStringLiteral("gpt-5.6-luna"),
          QStringLiteral("gpt-5.5"), QStringLiteral("gpt-5.4-mini")};
}

// The order of the list decides the default, and first() needs the list to be non-empty.
QString runnerAgentDefaultModel(RunnerAgent agent) { return runnerAgentModels(agent).first(); }

std::optional<RunnerAgent> runnerAgentFromId(const QString& id) {
  for (const RunnerAgent agent : allRunnerAgents) {
    // Case counts: "Claude" finds nothing.
    if (runnerAgentId(agent) == id) return agent;
  }
  return std::nullopt;
}

}  // namespace velmora::kit::runner
