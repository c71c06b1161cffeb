/*
 * Holds the user's choices of switch, agent and model, keeps them in the settings, and passes each
 * change on to the keeper of the child process and to the route. The keeper reads the same choice_
 * by reference, so a setter updates it before calling the keeper. Setters return early when
 * nothing changes, which keeps repeated calls from restarting the child or queueing route work.
 * The last good agent list and the last listing error are stored apart, so both can be present at
 * once.
 */
#include "kit/runner/runner_model.hpp"

#include <QSettings>

#include "kit/async/cancellable_sleep.hpp"
#include "kit/cli/cli_output.hpp"
#include "kit/events/app_events.hpp"
#include "kit/runner/jobs_command.hpp"
#include "kit/runner/log.hpp"
#include "kit/runner/runner_host.hpp"

namespace velmora::kit::runner {
namespace {

QString settingText(const QSettings& settings, const char* key) {
  return settings.value(QLatin1String(key)).toString();
}

// Fills in the clock and the sleep only where the caller gave none, so a test can drive time
// itself.
RunnerModelConfig withDefaults(RunnerModelConfig config) {
  if (!config.now) config.now = [] { return QDateTime::currentDateTimeUtc(); };
  if (!config.sleep) config.sleep = async::sleepUnlessCancelled;
  return config;
}

}  // namespace

RunnerModel::RunnerModel(RunnerHost& host, RunnerWorkspaces& workspaces, events::AppEvents& events, QSettings& settings,
                         RunnerModelConfig config, QObject* parent)
    : QObject(parent),
      host_(host),
      settings_(settings),
      config_(withDefaults(std::move(config))),
      keeper_(host, workspaces, choice_, config_),
      route_(host, workspaces, choice_, settings) {
  // The model's default depends on the agent, so the agent is read first.
  choice_.agent = settingText(settings_, agentKey) == runnerAgentId(RunnerAgent::Codex) ? RunnerAgent::Codex
                                                                                         : RunnerAgent::Claude;
  // A stored empty text is a choice of its own, the program's default model, and must survive a
  // restart of the app. The agent's default is therefore used only when the key is absent, not
  // when its value is empty.
  const QVariant storedModel = settings_.value(QLatin1String(modelKey));
  choice_.model = storedModel.isValid() ? storedModel.toString() : runnerAgentDefaultModel(choice_.agent);
  choice_.enabled = settings_.value(QLatin1String(enabledKey), false).toBool();
  connect(&keeper_, &RunnerKeeper::activityChanged, this, &RunnerModel::activityChanged);
  connect(&keeper_, &RunnerKeeper::lastChildEnded, this, &RunnerModel::lastChildEnded);
  // A server that may not carry a token stops the keeper; the route's error says why.
  connect(&keeper_, &RunnerKeeper::serverRefused, this, [this](const QString& message) { route_.setError(message); });
  connect(&route_, &RunnerRoute::changed, this, [this] {
    // Noted before the signal goes out, so that followRouteLine compares with what was last
    // announced and does not announce it twice.
    routeLineShown_ = routeErrorLine();
    emit routeChanged();
  });
  // The line to show depends on the runner's last error and on the switch as well as on the route,
  // so changes of those two are followed too.
  connect(&keeper_, &RunnerKeeper::activityChanged, this, &RunnerModel::followRouteLine);
  connect(this, &RunnerModel::enabledChanged, this, &RunnerModel::followRouteLine);
  connect(&route_, &RunnerRoute::settled, this, &RunnerModel::routeSettled);

  refreshAgents();
  // Comes after the choices are read and the keeper's signals are connected: a start can be
  // refused within this very call, and the route has to hear of it.
  keeper_.reconcile();
  connect(&events, &events::AppEvents::workspacesChanged, this, &RunnerModel::workspacesChanged);
}

RunnerModel::~RunnerModel() { lifetime_.end(); }

void RunnerModel::setEnabled(bool on) {
  if (on == choice_.enabled) return;
  choice_.enabled = on;
  settings_.setValue(QLatin1String(enabledKey), on);
  emit enabledChanged();
  // Queued in both directions, so that switching off reaches the route as well; the agent and the
  // model queue it only while the runner is on.
  route_.queue(RunnerRoute::Step::Sync);
  keeper_.reconcile();
}

void RunnerModel::setAgent(RunnerAgent agent) {
  if (agent == choice_.agent) return;
  choice_.agent = agent;
  settings_.setValue(QLatin1String(agentKey), runnerAgentId(agent));
  emit agentChanged();
  emit activityChanged();  // the status lines name the agent
  // A model that the new agent also offers is kept. Otherwise, as with "opus" on a move to Codex,
  // the agent's default takes its place.
  if (!runnerAgentModels(agent).contains(choice_.model)) setModel(runnerAgentDefaultModel(agent));
  // The agent is among the child's arguments, so a running child has to be replaced. The model is
  // not, which is why setModel leaves the child alone.
  keeper_.restart();
  if (choice_.enabled) route_.queue(RunnerRoute::Step::Sync);
  emit agentsChanged();  // the agent's state line follows the agent
}

void RunnerModel::setModel(const QString& model) {
  if (model == choice_.model) return;
  choice_.model = model;
  settings_.setValue(QLatin1String(modelKey), model);
  emit modelChanged();
  if (choice_.enabled) route_.queue(RunnerRoute::Step::Sync);
}

QStringList RunnerModel::statusLines() const { return activity().lines(choice_.agent, now()); }

std::optional<QString> RunnerModel::routeErrorLine() const {
  // The status lines already show the runner's last error, so the same text from the route would
  // appear twice, as with a locked keyring. While the runner is off the route's error is passed on
  // unchanged.
  if (choice_.enabled && route_.error() && route_.error() == activity().lastError) return std::nullopt;
  return route_.error();
}

// Activity changes with many events that leave this line as it was, so routeChanged is emitted
// only when the line itself differs.
void RunnerModel::followRouteLine() {
  const std::optional<QString> shown = routeErrorLine();
  if (shown == routeLineShown_) return;
  routeLineShown_ = shown;
  emit routeChanged();
}

std::optional<AgentStatus> RunnerModel::agentStatus() const {
  if (!agents_) return std::nullopt;
  return agents_->status(choice_.agent);
}

QString RunnerModel::agentSummaryText() const {
  const auto status = agentStatus();
  return status ? status->summary() : QString();
}

void RunnerModel::refreshAgents() { listAgents(); }

void RunnerModel::refreshServer() { route_.queue(RunnerRoute::Step::RefreshServer); }

QCoro::Task<> RunnerModel::workspacesChanged() {
  const async::Alive alive = lifetime_.alive();
  auto checking = keeper_.checkLaunch();
  // The keeper settles first whether its child still fits the sign-ins, and only then is route
  // work queued. While the runner is off, a sync is queued only if the route still owes one.
  co_await std::move(checking);
  if (!alive) co_return;
  if (choice_.enabled || route_.owed()) route_.queue(RunnerRoute::Step::Sync);
  route_.queue(RunnerRoute::Step::RefreshServer);
}

QCoro::Task<> RunnerModel::listAgents() {
  const async::Alive alive = lifetime_.alive();
  auto running = host_.runCLI(JobsCommand::agents());
  const RunnerHost::Run run = co_await std::move(running);
  if (!alive) co_return;
  // A failure never clears the last good list.
  if (!run) {
    agentsError_ = run.error();
  } else if (!run->succeeded()) {
    // Asked before the general failure, so that a program without the command leads to advice to
    // update and not to its raw error text.
    if (cli::CLIOutput::isUnsupported(run->standardError)) {
      agentsError_ = QStringLiteral("This velmora CLI is too old to run jobs \u2014 update it");
    } else {
      agentsError_ = run->failureMessage();
    }
  } else if (auto report = AgentsReport::parse(run->standardOutput)) {
    agents_ = std::move(*report);
    agentsError_.reset();
  } else {
    // The run succeeded but its output could not be decoded. The log names the place in the
    // document, or the top level when the path is empty, while the user gets a plain sentence.
    qCWarning(lcKeeper, "the agent list did not decode at %s",
              report.error().path.empty() ? "its top level" : report.error().path.c_str());
    agentsError_ = QStringLiteral("The velmora CLI's agent list was not what this app expected.");
  }
  // Emitted after failures too, since the error text is part of what the listeners show.
  emit agentsChanged();
}

}  // namespace velmora::kit::runner
