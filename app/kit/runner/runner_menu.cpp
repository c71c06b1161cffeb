/*
 * Copies the runner model's state into the tray's menu input, and turns a chosen menu command back
 * into a call on the model. Agents cross this border as text ids, which are looked up again on the
 * way back. Nothing is kept between calls, so the input has to be filled anew after the model
 * changes.
 */
#include "kit/runner/runner_menu.hpp"

#include "kit/runner/runner_agent.hpp"
#include "kit/runner/runner_model.hpp"

namespace velmora::kit::runner {

void fillRunnerMenu(tray::MenuInput& input, const RunnerModel& runner) {
  input.runnerEnabled = runner.enabled();
  input.runnerLines = runner.statusLines();
  input.routeError = runner.routeErrorLine();
  // Emptied first, so that filling the same input twice does not list the agents twice.
  input.agents.clear();
  for (const RunnerAgent agent : allRunnerAgents) {
    input.agents.push_back({runnerAgentId(agent), runnerAgentTitle(agent), runnerAgentSubscription(agent),
                            runnerAgentModels(agent)});
  }
  input.agentId = runnerAgentId(runner.agent());
  input.model = runner.model();
  const std::optional<AgentStatus> status = runner.agentStatus();
  input.agentSummary = status ? std::optional<QString>(status->summary()) : std::nullopt;
  input.agentsError = runner.agentsError();
}

bool performRunnerCommand(RunnerModel& runner, const tray::MenuCommand& command) {
  using Kind = tray::MenuCommand::Kind;
  switch (command.kind) {
    case Kind::RunnerEnabled:
      runner.setEnabled(command.on);
      return true;
    case Kind::RunnerAgent:
      if (const auto agent = runnerAgentFromId(command.argument)) {
        runner.setAgent(*agent);
        return true;
      }
      // An id that names no agent, such as "gemini", leaves the model unchanged.
      return false;
    case Kind::RunnerModel:
      runner.setModel(command.argument);
      return true;
    case Kind::CheckAgents:
      runner.refreshAgents();
      return true;
    default:
      return false;
  }
}

}  // namespace velmora::kit::runner
