/*
 * Builds argument lists with one element per argument, naming the agent by its id, and checks a
 * list by looking for each forbidden word inside each argument.
 */
#include "kit/runner/jobs_command.hpp"

namespace velmora::kit::runner::JobsCommand {

const QStringList& forbidden() {
  // Keep these in lower case: isSafe() lowers only the argument, so a capital here would never
  // match.
  static const QStringList words{QStringLiteral("dangerously"), QStringLiteral("skip-permissions"),
                                 QStringLiteral("bypass"), QStringLiteral("danger-full-access")};
  return words;
}

QStringList agents() { return {QStringLiteral("--json"), QStringLiteral("jobs"), QStringLiteral("agents")}; }

QStringList run(RunnerAgent agent, bool once) {
  QStringList arguments{QStringLiteral("--json"), QStringLiteral("jobs"), QStringLiteral("run"),
                        QStringLiteral("--agent"), runnerAgentId(agent)};
  if (once) arguments << QStringLiteral("--once");
  return arguments;
}

bool isSafe(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    const QString lowered = argument.toLower();
    for (const QString& word : forbidden()) {
      if (lowered.contains(word)) return false;
    }
  }
  return true;
}

}  // namespace velmora::kit::runner::JobsCommand
