#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The two agent programs that can answer the brain's model jobs, with their labels and models.
namespace velmora::kit::runner {

enum class RunnerAgent { Claude, Codex };

inline constexpr std::array<RunnerAgent, 2> allRunnerAgents{RunnerAgent::Claude, RunnerAgent::Codex};

QString runnerAgentId(RunnerAgent agent);
QString runnerAgentTitle(RunnerAgent agent);
QString runnerAgentSubscription(RunnerAgent agent);
QStringList runnerAgentModels(RunnerAgent agent);  // in menu order
QString runnerAgentDefaultModel(RunnerAgent agent);
// Exactly "claude" or "codex".
std::optional<RunnerAgent> runnerAgentFromId(const QString& id);

}  // namespace velmora::kit::runner
