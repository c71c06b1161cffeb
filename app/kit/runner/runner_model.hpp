#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "kit/api/failure.hpp"
#include "kit/async/cancel_token.hpp"
#include "kit/async/lifetime.hpp"
#include "kit/cli/cli_result.hpp"
#include "kit/runner/agents_report.hpp"
#include "kit/runner/runner_activity.hpp"
#include "kit/runner/runner_agent.hpp"
#include "kit/runner/runner_connection.hpp"

class QSettings;

namespace velmora::kit::events {
class AppEvents;
}  // namespace velmora::kit::events

// Keeps the program's job runner alive while the user wants it (`velmora --json jobs run`,
// restarted with back-off, replaced when what it was started with goes stale) and keeps
// this machine registered on the server as the default workspace's runner.
namespace velmora::kit::runner {

class RunnerHost;
class RunnerProcess;
class RunnerWorkspaces;

struct RunnerModelConfig {
  using Clock = std::function<QDateTime()>;
  // Sleeps for the delay; false when the token fired first.
  using Sleep = std::function<QCoro::Task<bool>(std::chrono::milliseconds, async::CancelToken)>;

  Clock now;    // the wall clock when empty
  Sleep sleep;  // the event loop's timers when empty
  std::chrono::milliseconds missingProgramDelay{std::chrono::seconds(60)};
  // How long a stopped child has between SIGTERM and SIGKILL; at quit, the shorter one.
  std::chrono::milliseconds stopGrace{std::chrono::seconds(10)};
  std::chrono::milliseconds quitGrace{std::chrono::seconds(2)};
};

// Where the route was last registered: the workspace and the server's absolute address.
struct RecordedRoute {
  QString workspace;
  QString server;
  bool operator==(const RecordedRoute&) const = default;
};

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
  static constexpr const char* routeWorkspaceKey = "runner.routeWorkspace";
  static constexpr const char* routeServerKey = "runner.routeServer";
  static constexpr const char* routeOwedKey = "runner.routeDeleteOwed";

  static constexpr const char* signInForRouteMessage =
      "Sign in to a workspace and choose it as the default (Settings) so jobs are routed to this computer";
  static constexpr const char* removalOwedMessage =
      "The server still routes jobs to this computer until you sign in to a workspace (Settings)";
  static constexpr const char* otherWorkspaceMessage =
      "The server still routes jobs to this computer through another workspace. Sign in to it (Settings) to remove "
      "that route.";

  // Reads the settings, lists the agents, and starts a runner left switched on. Every
  // reference outlives this model; `settings` is used on this thread only.
  RunnerModel(RunnerHost& host, RunnerWorkspaces& workspaces, events::AppEvents& events, QSettings& settings,
              RunnerModelConfig config = {}, QObject* parent = nullptr);
  // Stops the child (its process group goes with it) and every task of this model.
  ~RunnerModel() override;

  bool enabled() const { return enabled_; }
  RunnerAgent agent() const { return agent_; }
  const QString& model() const { return model_; }
  // Each setter acts only on a change of value.
  void setEnabled(bool on);
  void setAgent(RunnerAgent agent);
  void setModel(const QString& model);

  const RunnerActivity& activity() const { return activity_; }
  bool running() const { return activity_.running; }
  // The activity's lines for the current agent, now.
  QStringList statusLines() const;
  const std::optional<AgentsReport>& agents() const { return agents_; }
  const std::optional<QString>& agentsError() const { return agentsError_; }
  // The current agent's entry of the last good agent list.
  std::optional<AgentStatus> agentStatus() const;
  const std::optional<QString>& routeError() const { return routeError_; }
  const std::optional<RunnerConnection>& server() const { return server_; }
  bool routeOwed() const { return routeOwed_; }
  std::optional<RecordedRoute> recordedRoute() const;

  // Asks the program which agents it can drive.
  Q_INVOKABLE void refreshAgents();
  // Reads the server's record of this runner.
  Q_INVOKABLE void refreshServer();
  // The application is quitting: nothing restarts, the child gets the short grace. The app
  // may wait for `lastChildEnded` (at most that grace) before it tears the model down, which
  // kills whatever is left at once.
  void quit();
  // A child is running or ending.
  bool childrenLeft() const { return process_ || retiring_ || !stopped_.empty(); }

  // What the keeper is doing, read from its members.
  enum class Keeper { Off, Starting, Running, Retiring, Waiting };
  Keeper keeper() const;
  // Route steps queued or under way.
  bool routeBusy() const { return routeBusy_; }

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
  struct Launch {
    std::optional<QString> workspace;
    std::optional<QString> token;  // memory only: never logged or shown
    QString server;
    bool operator==(const Launch&) const = default;
  };
  enum class RouteStep { Sync, RefreshServer };

  QDateTime now() const;
  QString serverText() const;
  QString routeErrorText() const { return routeError_.value_or(QString()); }
  QString agentsErrorText() const { return agentsError_.value_or(QString()); }
  QString agentSummaryText() const;
  QString serverAgent() const { return server_ ? server_->agent : QString(); }
  QString serverModel() const { return server_ ? server_->model : QString(); }
  void setActivity(const RunnerActivity& activity);
  void markStopped();

  // The keeper (runner_model_keeper.cpp).
  void reconcile();
  QCoro::Task<> start();
  void stop(std::chrono::milliseconds grace);
  void restart();
  // `end` carries the child's status (its outputs are not kept).
  void exited(RunnerProcess* process, const cli::CLIResult& end, const std::optional<QString>& message);
  void schedule(std::chrono::milliseconds delay);
  // The wait after a run that began at `startedAt_` and ends now.
  std::chrono::milliseconds backoffDelay();
  QCoro::Task<> waitThenReconcile(std::chrono::milliseconds delay, async::CancelToken cancel);
  void cancelRestart();
  void forget(RunnerProcess* process);
  void cliPathMayHaveChanged();
  void workspacesChanged();
  QCoro::Task<> checkLaunch();
  QCoro::Task<> listAgents();

  // The route (runner_model_route.cpp): one step at a time, in the order asked.
  void queueRoute(RouteStep step);
  QCoro::Task<> runRouteSteps();
  QCoro::Task<> syncRoute();
  QCoro::Task<> readServer();
  QCoro::Task<bool> removeRecordedRoute(QString workspace);
  void routeFailed(const api::Failure& failure);
  void setRecordedRoute(const std::optional<RecordedRoute>& route);
  void setRouteOwed(bool owed);
  void setRouteError(std::optional<QString> text);
  void setServer(std::optional<RunnerConnection> server);

  RunnerHost& host_;
  RunnerWorkspaces& workspaces_;
  QSettings& settings_;
  RunnerModelConfig config_;

  RunnerActivity activity_;
  std::optional<AgentsReport> agents_;
  std::optional<QString> agentsError_;
  std::optional<QString> routeError_;
  std::optional<RunnerConnection> server_;
  bool enabled_ = false;
  RunnerAgent agent_ = RunnerAgent::Claude;
  QString model_;

  RunnerProcess* process_ = nullptr;   // the live child
  RunnerProcess* retiring_ = nullptr;  // stopped by a restart; its exit starts the next
  std::vector<RunnerProcess*> stopped_;  // stopped for good; kept until they are gone
  bool starting_ = false;              // a start is reading what to launch with
  std::uint64_t startTicket_ = 0;      // a stop or restart invalidates a start under way
  std::optional<Launch> launch_;
  QDateTime startedAt_;
  RunnerBackoff backoff_;
  std::optional<async::CancelToken> restartTask_;
  std::optional<QString> knownCLIPath_;
  bool paused_ = false;
  bool quitting_ = false;

  bool routeOwed_ = false;
  std::optional<QString> staleRouteWarning_;
  std::deque<RouteStep> routeSteps_;
  bool routeBusy_ = false;

  async::Lifetime lifetime_;  // last: ended first
};

}  // namespace velmora::kit::runner
