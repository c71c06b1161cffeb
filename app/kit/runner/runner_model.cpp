#include "kit/runner/runner_model.hpp"

#include <QSettings>

#include "kit/async/cancellable_sleep.hpp"
#include "kit/cli/cli_output.hpp"
#include "kit/events/app_events.hpp"
#include "kit/runner/jobs_command.hpp"
#include "kit/runner/log.hpp"
#include "kit/runner/runner_host.hpp"
#include "kit/runner/runner_workspaces.hpp"

namespace velmora::kit::runner {
namespace {

QString settingText(const QSettings& settings, const char* key) {
  return settings.value(QLatin1String(key)).toString();
}

}  // namespace

RunnerModel::RunnerModel(RunnerHost& host, RunnerWorkspaces& workspaces, events::AppEvents& events, QSettings& settings,
                         RunnerModelConfig config, QObject* parent)
    : QObject(parent), host_(host), workspaces_(workspaces), settings_(settings), config_(std::move(config)) {
  if (!config_.now) config_.now = [] { return QDateTime::currentDateTimeUtc(); };
  if (!config_.sleep) config_.sleep = async::sleepUnlessCancelled;
  // The model's default depends on the agent, so the agent is read first.
  agent_ = settingText(settings_, agentKey) == runnerAgentId(RunnerAgent::Codex) ? RunnerAgent::Codex
                                                                                  : RunnerAgent::Claude;
  const QVariant storedModel = settings_.value(QLatin1String(modelKey));
  model_ = storedModel.isValid() ? storedModel.toString() : runnerAgentDefaultModel(agent_);
  enabled_ = settings_.value(QLatin1String(enabledKey), false).toBool();
  routeOwed_ = settings_.value(QLatin1String(routeOwedKey), false).toBool();
  knownCLIPath_ = host_.cliPath();
  paused_ = host_.paused();
  startedAt_ = now();

  refreshAgents();
  reconcile();
  connect(&events, &events::AppEvents::workspacesChanged, this, &RunnerModel::workspacesChanged);
  // Both on the next turn, once the host's new values have landed.
  connect(
      &host_, &RunnerHost::pausedChanged, this,
      [this] {
        const bool paused = host_.paused();
        if (paused == paused_) return;
        paused_ = paused;
        reconcile();
      },
      Qt::QueuedConnection);
  connect(&host_, &RunnerHost::changed, this, &RunnerModel::cliPathMayHaveChanged, Qt::QueuedConnection);
}

RunnerModel::~RunnerModel() {
  lifetime_.end();
  // The children are QObject children: their destructors stop their process groups.
}

QDateTime RunnerModel::now() const { return config_.now(); }

QString RunnerModel::serverText() const { return host_.serverURL().toString(QUrl::FullyEncoded); }

void RunnerModel::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  settings_.setValue(QLatin1String(enabledKey), on);
  emit enabledChanged();
  queueRoute(RouteStep::Sync);
  reconcile();
}

void RunnerModel::setAgent(RunnerAgent agent) {
  if (agent == agent_) return;
  agent_ = agent;
  settings_.setValue(QLatin1String(agentKey), runnerAgentId(agent));
  emit agentChanged();
  emit activityChanged();  // the status lines name the agent
  if (!runnerAgentModels(agent).contains(model_)) setModel(runnerAgentDefaultModel(agent));
  restart();
  if (enabled_) queueRoute(RouteStep::Sync);
  emit agentsChanged();  // the agent's state line follows the agent
}

void RunnerModel::setModel(const QString& model) {
  if (model == model_) return;
  model_ = model;
  settings_.setValue(QLatin1String(modelKey), model);
  emit modelChanged();
  if (enabled_) queueRoute(RouteStep::Sync);
}

QStringList RunnerModel::statusLines() const { return activity_.lines(agent_, now()); }

std::optional<AgentStatus> RunnerModel::agentStatus() const {
  if (!agents_) return std::nullopt;
  return agents_->status(agent_);
}

QString RunnerModel::agentSummaryText() const {
  const auto status = agentStatus();
  return status ? status->summary() : QString();
}

void RunnerModel::setActivity(const RunnerActivity& activity) {
  if (activity == activity_) return;
  activity_ = activity;
  emit activityChanged();
}

void RunnerModel::markStopped() {
  RunnerActivity next = activity_;
  next.running = false;
  next.current.reset();
  setActivity(next);
}

void RunnerModel::refreshAgents() { listAgents(); }

QCoro::Task<> RunnerModel::listAgents() {
  const async::Alive alive = lifetime_.alive();
  auto running = host_.runCLI(JobsCommand::agents());
  const RunnerHost::Run run = co_await std::move(running);
  if (!alive) co_return;
  // A failure never clears the last good list.
  if (!run) {
    agentsError_ = run.error();
  } else if (!run->succeeded()) {
    if (cli::CLIOutput::isUnsupported(run->standardError)) {
      agentsError_ = QStringLiteral("This velmora CLI is too old to run jobs \u2014 update it");
    } else {
      agentsError_ = run->failureMessage();
    }
  } else if (auto report = AgentsReport::parse(run->standardOutput)) {
    agents_ = std::move(*report);
    agentsError_.reset();
  } else {
    qCWarning(lcKeeper, "the agent list did not decode at %s",
              report.error().path.empty() ? "its top level" : report.error().path.c_str());
    agentsError_ = QStringLiteral("The velmora CLI's agent list was not what this app expected.");
  }
  emit agentsChanged();
}

}  // namespace velmora::kit::runner
