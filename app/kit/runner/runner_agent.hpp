#pragma once

#include <QtCore/qobjectdefs.h>
#include <QtQmlIntegration/qqmlintegration.h>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The two agent programs that can answer the brain's model jobs, with their labels and models.
namespace velmora::kit::runner {

// Its own namespace carries the enum's meta-object (QML reads RunnerAgent.Claude).
namespace RunnerAgents {
Q_NAMESPACE
QML_NAMED_ELEMENT(RunnerAgent)

enum class RunnerAgent { Claude, Codex };
Q_ENUM_NS(RunnerAgent)
}  // namespace RunnerAgents
using RunnerAgents::RunnerAgent;

inline constexpr std::array<RunnerAgent, 2> allRunnerAgents{RunnerAgent::Claude, RunnerAgent::Codex};

QString runnerAgentId(RunnerAgent agent);
QString runnerAgentTitle(RunnerAgent agent);
QString runnerAgentSubscription(RunnerAgent agent);
QStringList runnerAgentModels(RunnerAgent agent);  // in menu order
QString runnerAgentDefaultModel(RunnerAgent agent);
// Exactly "claude" or "codex".
std::optional<RunnerAgent> runnerAgentFromId(const QString& id);

}  // namespace velmora::kit::runner
