#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <optional>

#include "kit/async/lifetime.hpp"
#include "kit/runner/agents_report.hpp"
#include "kit/runner/runner_activity.hpp"
#include "kit/runner/runner_agent.hpp"
#include "kit/runner/runner_config.hpp"
#include "kit/runner/runner_connection.hpp"
#include "kit/runner/runner_keeper.hpp"
#include "kit/runner/runner_route.hpp"

class QSettings;

namespace velmora::kit::events {
class AppEvents;
}  // namespace velmora::kit::events

// The job runner for QML and the tray: the user's choice of it, kept in the settings, and
// the agents the program can drive; its keeper keeps the program's job runner alive while the
// user wants it (`velmora --json jobs run`) and its route keeps this machine registered on the
// server as the default workspace's runner.
namespace velmora::kit::runner {

class RunnerHost;
class RunnerWorkspaces;

class RunnerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
  Q_PROPERTY(velmora::kit::runner::RunnerAgents::RunnerAgent agent READ agent WRITE setAgent NOTIFY agentChanged)
  Q_PROPERTY(QString model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(bool running READ running NOTIFY activityChanged)
  Q_PROPERTY(QStringList statusLines READ statusLines NOTIFY activityChanged)
  Q_PROPERTY(QString routeError READ routeErrorText NOTIFY routeChanged)
  Q_PROPERTY(QString serverAgent READ serverAgent NOTIFY routeChanged)
  Q_PROPERTY(QString serverModel READ serverModel NOTIFY routeChanged)
  Q_PROPERTY(QString agentSummary READ agentSummaryText NOTIFY agentsChanged)
  Q_PROPERTY(QString agentsError READ agentsErrorText NOTIFY agentsChanged)

 public:
  // The keys of the settings this model keeps.
  static constexpr const char* enabledKey = "runner.enabled";
  static constexpr const char* agentKey = "runner.agent";
  static constexpr const char* modelKey = "runner.model";
  static constexpr const char* routeWorkspaceKey = RunnerRoute::workspaceKey;
  static constexpr const char* routeServerKey = RunnerRoute::serverKey;
  static constexpr const char* routeOwedKey = RunnerRoute::owedKey;

  static constexpr const char* signInForRouteMessage = RunnerRoute::signInMessage;
  static constexpr const char* removalOwedMessage = RunnerRoute::removalOwedMessage;
  static constexpr const char* otherWorkspaceMessage = RunnerRoute::otherWorkspaceMessage;

  // Reads the settings, lists the agents, and starts a runner left switched on. Every
  // reference outlives this model; `settings` is used on this thread only.
  RunnerModel(RunnerHost& host, RunnerWorkspaces& workspaces, events::AppEvents& events, QSettings& settings,
              RunnerModelConfig config = {}, QObject* parent = nullptr);
  // Stops the child (its process group goes with it) and every task of this model.
  ~RunnerModel() override;

  bool enabled() const { return choice_.enabled; }
  RunnerAgent agent() const { return choice_.agent; }
  const QString& model() const { return choice_.model; }
  // Each setter acts only on a change of value.
  void setEnabled(bool on);
  void setAgent(RunnerAgent agent);
  void setModel(const QString& model);

  const RunnerActivity& activity() const { return keeper_.activity(); }
  bool running() const { return keeper_.activity().running; }
  // The activity's lines for the current agent, now.
  QStringList statusLines() const;
  const std::optional<AgentsReport>& agents() const { return agents_; }
  const std::optional<QString>& agentsError() const { return agentsError_; }
  // The current agent's entry of the last good agent list.
  std::optional<AgentStatus> agentStatus() const;
  const std::optional<QString>& routeError() const { return route_.error(); }
  // The route's error as the status lines' neighbour shows it: none while the runner is on and
  // the lines' last error already says the same (one cause stopping both halves, said once).
  std::optional<QString> routeErrorLine() const;
  const std::optional<RunnerConnection>& server() const { return route_.server(); }
  bool routeOwed() const { return route_.owed(); }
  std::optional<RecordedRoute> recordedRoute() const { return route_.recorded(); }

  // Asks the program which agents it can drive.
  Q_INVOKABLE void refreshAgents();
  // Reads the server's record of this runner.
  Q_INVOKABLE void refreshServer();
  // The application is quitting: nothing restarts, the child gets the short grace. The app
  // may wait for `lastChildEnded` (at most that grace) before it tears the model down, which
  // kills whatever is left at once.
  void quit() { keeper_.quit(); }
  // A child is running or ending.
  bool childrenLeft() const { return keeper_.childrenLeft(); }

  // What the keeper is doing.
  using Keeper = RunnerKeeper::Phase;
  Keeper keeper() const { return keeper_.phase(); }
  // Route steps queued or under way.
  bool routeBusy() const { return route_.busy(); }

 signals:
  void enabledChanged();
  void agentChanged();
  void modelChanged();
  void activityChanged();
  void agentsChanged();
  void routeChanged();
  // The last queued route step has ended.
  void routeSettled();
  // No child is left running or ending.
  void lastChildEnded();

 private:
  QDateTime now() const { return config_.now(); }
  QString routeErrorText() const { return routeErrorLine().value_or(QString()); }
  // `routeChanged` when the activity or the switch changed what `routeErrorLine` shows.
  void followRouteLine();
  QString agentsErrorText() const { return agentsError_.value_or(QString()); }
  QString agentSummaryText() const;
  QString serverAgent() const { return route_.server() ? route_.server()->agent : QString(); }
  QString serverModel() const { return route_.server() ? route_.server()->model : QString(); }
  // The saved sign-ins moved: the keeper checks what its child runs with, then the route follows.
  QCoro::Task<> workspacesChanged();
  QCoro::Task<> listAgents();

  RunnerHost& host_;
  QSettings& settings_;
  RunnerModelConfig config_;
  RunnerChoice choice_;  // read by both halves
  std::optional<AgentsReport> agents_;
  std::optional<QString> agentsError_;
  RunnerKeeper keeper_;
  RunnerRoute route_;
  std::optional<QString> routeLineShown_;

  async::Lifetime lifetime_;  // last: ended first
};

}  // namespace velmora::kit::runner
