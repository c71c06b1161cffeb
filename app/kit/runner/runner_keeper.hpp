#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "kit/async/cancel_token.hpp"
#include "kit/async/lifetime.hpp"
#include "kit/cli/cli_result.hpp"
#include "kit/runner/runner_activity.hpp"
#include "kit/runner/runner_config.hpp"

// The process-keeping half of the job runner: one `velmora --json jobs run` child at a time
// while the user wants it and syncing is not paused, restarted with back-off after every
// exit and replaced when what it was started with goes stale.
namespace velmora::kit::runner {

class RunnerHost;
class RunnerProcess;
class RunnerWorkspaces;

class RunnerKeeper : public QObject {
  Q_OBJECT

 public:
  // What the keeper is doing, read from its members.
  enum class Phase { Off, Starting, Running, Retiring, Waiting };

  // Starts nothing until the first `reconcile`. Every reference outlives the keeper.
  RunnerKeeper(RunnerHost& host, RunnerWorkspaces& workspaces, const RunnerChoice& choice, RunnerModelConfig config,
               QObject* parent = nullptr);
  // The children are QObject children: their destructors stop their process groups.
  ~RunnerKeeper() override;

  const RunnerActivity& activity() const { return activity_; }
  Phase phase() const;
  // A child is running or ending.
  bool childrenLeft() const { return process_ || retiring_ || !stopped_.empty(); }

  // Starts a child when one is wanted and none is there; otherwise stops the one there is.
  void reconcile();
  // Replaces the child at once (what it runs with has changed), without back-off.
  void restart();
  // The application is quitting: nothing restarts, the child gets the short grace.
  void quit();
  // Replaces the child when the default workspace, its token or the server moved since it started.
  QCoro::Task<> checkLaunch();

 signals:
  void activityChanged();
  // No child is left running or ending.
  void lastChildEnded();
  // No child starts: the server is not one a token may be sent to (the message says why).
  void serverRefused(const QString& message);

 private:
  struct Launch {
    std::optional<QString> workspace;
    std::optional<QString> token;  // memory only: never logged or shown
    QString server;
    bool operator==(const Launch&) const = default;
  };

  QDateTime now() const { return config_.now(); }
  void setActivity(const RunnerActivity& activity);
  void showExit(const std::optional<QString>& message);
  void markStopped();
  QCoro::Task<> start();
  void stop(std::chrono::milliseconds grace);
  // `end` carries the child's status (its outputs are not kept).
  void exited(RunnerProcess* process, const cli::CLIResult& end, const std::optional<QString>& message);
  void schedule(std::chrono::milliseconds delay);
  // The wait after a run that began at `startedAt_` and ends now.
  std::chrono::milliseconds backoffDelay();
  QCoro::Task<> waitThenReconcile(std::chrono::milliseconds delay, async::CancelToken cancel);
  void cancelRestart();
  void forget(RunnerProcess* process);
  void cliPathMayHaveChanged();

  RunnerHost& host_;
  RunnerWorkspaces& workspaces_;
  const RunnerChoice& choice_;
  RunnerModelConfig config_;

  RunnerActivity activity_;
  RunnerProcess* process_ = nullptr;     // the live child
  RunnerProcess* retiring_ = nullptr;    // stopped by a restart; its exit starts the next
  std::vector<RunnerProcess*> stopped_;  // stopped for good; kept until they are gone
  bool starting_ = false;                // a start is reading what to launch with
  std::uint64_t startTicket_ = 0;        // a stop or restart invalidates a start under way
  std::optional<Launch> launch_;
  QDateTime startedAt_;
  RunnerBackoff backoff_;
  std::optional<async::CancelToken> restartTask_;
  std::optional<QString> knownCLIPath_;
  bool paused_ = false;
  bool quitting_ = false;

  async::Lifetime lifetime_;  // last: ended first
};

}  // namespace velmora::kit::runner
