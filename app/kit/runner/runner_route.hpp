#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <deque>
#include <optional>

#include "kit/api/failure.hpp"
#include "kit/async/lifetime.hpp"
#include "kit/runner/runner_config.hpp"
#include "kit/runner/runner_connection.hpp"

class QSettings;

// The route half of the job runner: this machine registered on the server as the default
// workspace's job runner, kept in step with the switch, the agent, the model, the default
// workspace and the server. Steps run one at a time, each reading the choice and the
// settings as they are when it runs, so overlapping triggers cannot interleave their requests.
namespace velmora::kit::runner {

class RunnerHost;
class RunnerWorkspaces;

// Where the route was last registered: the workspace and the server's absolute address.
struct RecordedRoute {
  QString workspace;
  QString server;
  bool operator==(const RecordedRoute&) const = default;
};

class RunnerRoute : public QObject {
  Q_OBJECT

 public:
  // The keys of the settings the route keeps.
  static constexpr const char* workspaceKey = "runner.routeWorkspace";
  static constexpr const char* serverKey = "runner.routeServer";
  static constexpr const char* owedKey = "runner.routeDeleteOwed";

  static constexpr const char* signInMessage =
      "Sign in to a workspace and choose it as the default (Settings) so jobs are routed to this computer";
  static constexpr const char* removalOwedMessage =
      "The server still routes jobs to this computer until you sign in to a workspace (Settings)";
  static constexpr const char* otherWorkspaceMessage =
      "The server still routes jobs to this computer through another workspace. Sign in to it (Settings) to remove "
      "that route.";

  enum class Step { Sync, RefreshServer };

  // Reads whether a removal is owed. Every reference outlives the route; `settings` is used
  // on this thread only.
  RunnerRoute(RunnerHost& host, RunnerWorkspaces& workspaces, const RunnerChoice& choice, QSettings& settings,
              QObject* parent = nullptr);
  ~RunnerRoute() override;

  const std::optional<QString>& error() const { return error_; }
  void setError(std::optional<QString> text);
  // The server's record of this runner, as last read.
  const std::optional<RunnerConnection>& server() const { return server_; }
  // A registration is left on the server that the switch says should go.
  bool owed() const { return owed_; }
  std::optional<RecordedRoute> recorded() const;
  // Steps queued or under way.
  bool busy() const { return busy_; }

  // Queues a step behind those asked for earlier.
  void queue(Step step);

 signals:
  // The error or the server's record changed.
  void changed();
  // The last queued step has ended.
  void settled();

 private:
  QCoro::Task<> runSteps();
  QCoro::Task<> syncRegistration();
  QCoro::Task<> readServer();
  QCoro::Task<bool> removeRecorded(QString workspace);
  void failed(const api::Failure& failure);
  void setRecorded(const std::optional<RecordedRoute>& route);
  void setOwed(bool owed);
  void setServer(std::optional<RunnerConnection> server);

  RunnerHost& host_;
  RunnerWorkspaces& workspaces_;
  const RunnerChoice& choice_;
  QSettings& settings_;

  std::optional<QString> error_;
  std::optional<RunnerConnection> server_;
  bool owed_ = false;
  std::optional<QString> staleWarning_;
  std::deque<Step> steps_;
  bool busy_ = false;

  async::Lifetime lifetime_;  // last: ended first
};

}  // namespace velmora::kit::runner
