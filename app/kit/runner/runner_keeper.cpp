/*
 * Runs the child as a small state machine: reconcile compares what is wanted with what is there,
 * start reads the launch values and starts a process, and exited leads back to a delayed or an
 * immediate reconcile. A child sits in process_, retiring_ or stopped_, and that place decides
 * what its exit does. The coroutines suspend while the world moves on, so after each co_await they
 * check that the keeper still lives and that their ticket, cancel token or child is still the
 * current one.
 */
#include "kit/runner/runner_keeper.hpp"

#include <QUrl>

#include "kit/api/api_client.hpp"
#include "kit/cli/cli_environment.hpp"
#include "kit/cli/cli_runner.hpp"
#include "kit/runner/jobs_command.hpp"
#include "kit/runner/log.hpp"
#include "kit/runner/runner_event.hpp"
#include "kit/runner/runner_host.hpp"
#include "kit/runner/runner_process.hpp"
#include "kit/runner/runner_workspaces.hpp"

namespace velmora::kit::runner {

// Takes the path and the pause state as they are now, so that the queued handlers can tell a real
// change from a mere signal. The choice is bound here but not read, so its owner may fill it in
// later, before the first reconcile.
RunnerKeeper::RunnerKeeper(RunnerHost& host, RunnerWorkspaces& workspaces, const RunnerChoice& choice,
                           RunnerModelConfig config, QObject* parent)
    : QObject(parent), host_(host), workspaces_(workspaces), choice_(choice), config_(std::move(config)) {
  knownCLIPath_ = host_.cliPath();
  paused_ = host_.paused();
  startedAt_ = now();
  // Both on the next turn, once the host's new values have landed.
  connect(
      &host_, &RunnerHost::pausedChanged, this,
      [this] {
        // Compared with the last value acted on: if the host pauses and resumes within one turn,
        // both queued calls read false and neither touches the child.
        const bool paused = host_.paused();
        if (paused == paused_) return;
        paused_ = paused;
        reconcile();
      },
      Qt::QueuedConnection);
  connect(&host_, &RunnerHost::changed, this, &RunnerKeeper::cliPathMayHaveChanged, Qt::QueuedConnection);
}

// Ended before the members go, so that a coroutine resumed later sees alive as false and returns
// without touching them.
RunnerKeeper::~RunnerKeeper() { lifetime_.end(); }

// Children in stopped_ do not count here, so the phase can be Off while one is still ending;
// childrenLeft tells whether that is so.
RunnerKeeper::Phase RunnerKeeper::phase() const {
  if (process_) return Phase::Running;
  if (retiring_) return Phase::Retiring;
  if (starting_) return Phase::Starting;
  if (restartTask_) return Phase::Waiting;
  return Phase::Off;
}

void RunnerKeeper::setActivity(const RunnerActivity& activity) {
  if (activity == activity_) return;
  activity_ = activity;
  emit activityChanged();
}

// Works on a copy, so that setActivity can compare it with the old activity and stay silent when
// nothing changed.
void RunnerKeeper::showExit(const std::optional<QString>& message) {
  RunnerActivity next = activity_;
  next.exited(message);
  setActivity(next);
}

void RunnerKeeper::markStopped() {
  RunnerActivity next = activity_;
  next.running = false;
  next.current.reset();
  setActivity(next);
}

// May be called at any time and repeatedly. A child, a retiring child, a wait or a start under way
// each means the wish is already being met, so nothing is added. When no child is wanted, the stop
// also runs with none there, since it has to invalidate a start that is still reading.
void RunnerKeeper::reconcile() {
  if (choice_.enabled && !host_.paused() && !quitting_) {
    if (process_ || retiring_ || restartTask_ || starting_) return;
    start();
    return;
  }
  cancelRestart();
  stop(config_.stopGrace);
}

// A QCoro task runs at once up to its first suspension, so the checks before the first co_await
// finish inside the reconcile that called this, and their errors are shown by the time it returns.
QCoro::Task<> RunnerKeeper::start() {
  // Never `--once`: the child keeps claiming jobs until it is stopped.
  const QStringList arguments = JobsCommand::run(choice_.agent, false);
  if (const auto refused = host_.startRefusal(arguments)) {
    showExit(*refused);
    qCWarning(lcKeeper, "runner not started: %s", qUtf8Printable(*refused));
    co_return;  // nothing scheduled: the refusal holds for the app's whole run
  }
  const QUrl server = host_.serverURL();
  if (!api::APIClient::mayCarryToken(server)) {
    const QString text = QString::fromUtf8(api::APIClient::tokenNeedsHTTPSMessage);
    emit serverRefused(text);
    showExit(text);
    qCCritical(lcKeeper, "runner not started: the server is not https");
    co_return;  // nothing scheduled: the next reconcile or restart tries again
  }
  const std::optional<QString> path = host_.cliPath();
  if (!path) {
    showExit(cli::CLIRunError::notFound().description());
    qCCritical(lcKeeper, "runner not started: the velmora CLI was not found");
    // A fixed delay: nothing ran, so backoff_ is not consulted and its state stays as it was.
    schedule(config_.missingProgramDelay);
    co_return;
  }

  const async::Alive alive = lifetime_.alive();
  // If this start holds ticket 4 and a stop comes during the reads, startTicket_ becomes 5 and the
  // start gives up at its next check.
  const std::uint64_t ticket = ++startTicket_;
  starting_ = true;
  startedAt_ = now();
  qCInfo(lcKeeper, "runner starting");
  // A stop or restart while these are read makes this start moot.
  auto readingId = workspaces_.defaultId();
  std::optional<QString> workspace = co_await std::move(readingId);
  if (!alive || ticket != startTicket_) co_return;
  auto readingToken = workspaces_.defaultToken();
  std::optional<QString> token = co_await std::move(readingToken);
  if (!alive || ticket != startTicket_) co_return;
  auto readingEnvironment = workspaces_.environment(arguments);
  const auto environment = co_await std::move(readingEnvironment);
  if (!alive || ticket != startTicket_) co_return;
  // Cleared only after the ticket check, because an overtaken start must leave the flag to the
  // newer start that may have set it again.
  starting_ = false;
  if (!environment) {
    // Without the token it would only report "not signed in": the keyring's trouble is said instead.
    showExit(environment.error());
    qCCritical(lcKeeper, "runner not started: its sign-in could not be read from the keyring");
    schedule(backoffDelay());
    co_return;
  }

  // Kept for checkLaunch, which compares it with fresh values. The server is stored in the same
  // fully encoded form that serverText gives, otherwise equal addresses could look different.
  launch_ = Launch{std::move(workspace), std::move(token), server.toString(QUrl::FullyEncoded)};
  auto* process = new RunnerProcess(config_.stopGrace, this);
  // Only the current child moves the activity; an exit counts for the current or retiring one.
  connect(process, &RunnerProcess::line, this, [this, process](const QString& line) {
    if (process != process_) return;
    const std::optional<RunnerEvent> event = parseRunnerEvent(line);
    if (!event) return;
    RunnerActivity next = activity_;
    next.apply(*event, now());
    setActivity(next);
  });
  connect(process, &RunnerProcess::exited, this, [this, process](int status, const QString& message, bool signalled) {
    // An empty message becomes none, so that exited falls back to a text made from the status.
    exited(process, {status, {}, {}, signalled}, message.isEmpty() ? std::nullopt : std::optional<QString>(message));
  });
  // Set before the start, so that whatever the process signals from inside it passes the handlers'
  // check for the current child.
  process_ = process;
  // A runner outlives no app, even one killed hard: the next app's runner would go beside it.
  cli::Environment handed = *environment;
  cli::CLIEnvironment::endWithThisProcess(handed);
  const auto started = process->start(*path, arguments, handed);
  if (!started) {
    // The process never ran, so it is deleted here instead of going through forget, and
    // lastChildEnded is not emitted for it.
    process_ = nullptr;
    delete process;
    const QString text = started.error().description();
    showExit(text);
    qCCritical(lcKeeper, "runner failed to start: %s", qUtf8Printable(text));
    schedule(backoffDelay());  // a failed start counts as a short run
  }
}

// A retiring child is left alone: it has been told to stop already, and the reconcile at its exit
// starts nothing if none is wanted by then.
void RunnerKeeper::stop(std::chrono::milliseconds grace) {
  ++startTicket_;
  starting_ = false;
  if (process_) {
    // Taken out of process_ before it is told to stop, so that its exit is handled as that of a
    // stopped child and schedules no restart.
    RunnerProcess* process = std::exchange(process_, nullptr);
    // Kept until it is gone, so that its group gets the kill after the grace.
    stopped_.push_back(process);
    process->stop(grace);
  }
  markStopped();
}

// A running child becomes the retiring one and its exit starts the replacement, so the two do not
// overlap. With one already retiring, the reconcile at the end does nothing and that exit still
// brings the new child. The back-off is reset because this end is no failure of the child.
void RunnerKeeper::restart() {
  cancelRestart();
  backoff_.reset();
  if (process_) {
    retiring_ = std::exchange(process_, nullptr);
    retiring_->stop();
    markStopped();
    return;
  }
  if (starting_) {
    // What it read may be stale already: start again from fresh reads.
    ++startTicket_;
    starting_ = false;
  }
  if (choice_.enabled) reconcile();
}

// The caller clears process_ or retiring_ first, or childrenLeft would still count this child and
// lastChildEnded would not be emitted. Deletion is deferred because this runs inside the process's
// own exited signal.
void RunnerKeeper::forget(RunnerProcess* process) {
  std::erase(stopped_, process);
  process->deleteLater();
  if (!childrenLeft()) emit lastChildEnded();
}

void RunnerKeeper::exited(RunnerProcess* process, const cli::CLIResult& end, const std::optional<QString>& message) {
  if (process == retiring_) {
    retiring_ = nullptr;
    forget(process);
    reconcile();
    return;
  }
  if (process != process_) {
    forget(process);
    return;
  }
  process_ = nullptr;
  forget(process);
  qCInfo(lcKeeper, "%s", qUtf8Printable(end.endText(QStringLiteral("runner"))));
  std::optional<QString> text;
  // Status 2 is read as not signed in only when no signal ended the child. A run that succeeded
  // leaves the text empty, yet it is followed by a restart like the others.
  if (end.status == 2 && !end.signalled) {
    text = QStringLiteral("Sign in to Velmora first (the CLI is not logged in)");
  } else if (!end.succeeded()) {
    text = message.value_or(end.endText(QStringLiteral("velmora jobs run")));
  }
  showExit(text);
  schedule(backoffDelay());
}

// The back-off works in seconds on both sides: a run of 1500 ms is passed as 1.5, and an answer of
// 2.5 becomes 2500 ms. The time spent reading the launch values counts as part of the run.
std::chrono::milliseconds RunnerKeeper::backoffDelay() {
  const double ranFor = startedAt_.msecsTo(now()) / 1000.0;
  return std::chrono::milliseconds(static_cast<std::int64_t>(backoff_.next(ranFor) * 1000.0));
}

void RunnerKeeper::schedule(std::chrono::milliseconds delay) {
  if (!choice_.enabled || host_.paused() || quitting_) return;
  cancelRestart();
  const async::CancelToken cancel = lifetime_.token();
  // Stored before the wait begins: should the sleep finish at once, the coroutine clears it, and
  // storing it afterwards would leave a dead wait that makes reconcile return early.
  restartTask_ = cancel;
  waitThenReconcile(delay, cancel);
}

QCoro::Task<> RunnerKeeper::waitThenReconcile(std::chrono::milliseconds delay, async::CancelToken cancel) {
  const async::Alive alive = lifetime_.alive();
  auto sleeping = config_.sleep(delay, cancel);
  const bool woke = co_await std::move(sleeping);
  // A cancelled wait must not clear restartTask_, which may already hold a newer one.
  if (!alive || !woke || cancel.isCancelled()) co_return;
  // Cleared before reconcile, which starts nothing while a wait is pending.
  restartTask_.reset();
  qCInfo(lcKeeper, "runner restarting");
  reconcile();
}

void RunnerKeeper::cancelRestart() {
  if (!restartTask_) return;
  restartTask_->cancel();
  restartTask_.reset();
}

void RunnerKeeper::quit() {
  // Set first, so that a late exit or a retiring child's reconcile can no longer start or schedule
  // anything.
  quitting_ = true;
  cancelRestart();
  stop(config_.quitGrace);
}

// The host's signal may come without a move of the path, hence the comparison. A restart also cuts
// a pending wait short, so a program that has just been found is started without waiting out the
// delay.
void RunnerKeeper::cliPathMayHaveChanged() {
  const std::optional<QString> path = host_.cliPath();
  if (path == knownCLIPath_) return;
  knownCLIPath_ = path;
  if (choice_.enabled) restart();
}

QCoro::Task<> RunnerKeeper::checkLaunch() {
  const async::Alive alive = lifetime_.alive();
  RunnerProcess* const child = process_;
  bool keep = false;
  if (child && launch_) {
    const QString server = host_.serverText();
    auto readingId = workspaces_.defaultId();
    std::optional<QString> workspace = co_await std::move(readingId);
    if (!alive) co_return;
    auto readingToken = workspaces_.defaultToken();
    std::optional<QString> token = co_await std::move(readingToken);
    if (!alive) co_return;
    // The pointer is checked along with the values, since what was read for one child proves
    // nothing about another that took its place meanwhile. With no child at all, keep stays false
    // and the restart ends any wait.
    keep = process_ == child && launch_ == Launch{std::move(workspace), std::move(token), server};
  }
  if (!keep) restart();
}

}  // namespace velmora::kit::runner
