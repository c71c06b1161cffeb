/*
 * Lets tests play the app around the job runner, and the clock. The host and workspace fakes
 * answer from plain fields that a test sets, and note what was asked of them. Sleeps stay pending
 * until a test fires or cancels them, and the helpers at the end run the event loop on the test's
 * thread, which is where waiting coroutines get to continue.
 */
#include "kit/runner/testing/runner_doubles.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "kit/async/cancellable_sleep.hpp"

#include <signal.h>

namespace velmora::kit::testing {

// Notes the arguments even when no result is left. Results are handed out in the order queued; an
// empty queue answers as if the program were not found.
QCoro::Task<runner::RunnerHost::Run> FakeRunnerHost::runCLI(QStringList arguments) {
  ran.push_back(arguments);
  if (runs.empty()) co_return std::unexpected(cli::CLIRunError::notFound().description());
  Run run = std::move(runs.front());
  runs.pop_front();
  co_return run;
}

void FakeRunnerHost::setPaused(bool value) {
  pausedValue = value;
  emit pausedChanged();
}

void FakeRunnerHost::setCLIPath(std::optional<QString> value) {
  path = std::move(value);
  emit changed();
}

FakeRunnerWorkspaces::FakeRunnerWorkspaces(std::shared_ptr<api::HTTPTransport> transport)
    : transport_(std::move(transport)) {}

// QCoro moves what `co_return` names even when it is a member: return copies.
QCoro::Task<std::optional<QString>> FakeRunnerWorkspaces::defaultId() {
  std::optional<QString> id = defaultWorkspace;
  co_return id;
}

QCoro::Task<std::optional<QString>> FakeRunnerWorkspaces::defaultToken() {
  if (!defaultWorkspace) co_return std::nullopt;
  const auto it = tokens.find(*defaultWorkspace);
  co_return it == tokens.end() ? std::nullopt : std::optional<QString>(it->second);
}

// The keyring problem comes first and hides even a saved token. A missing id or token is no error
// but an empty client.
runner::RunnerWorkspaces::SavedClient FakeRunnerWorkspaces::clientFor(const std::optional<QString>& id) {
  if (keyringProblem) return std::unexpected(*keyringProblem);
  if (!id) return std::optional<api::APIClient>();
  const auto it = tokens.find(*id);
  if (it == tokens.end()) return std::optional<api::APIClient>();
  return api::APIClient(server(), it->second, transport_);
}

QCoro::Task<runner::RunnerWorkspaces::SavedClient> FakeRunnerWorkspaces::defaultClient() {
  clientsTaken.push_back(QStringLiteral("default"));
  co_return clientFor(defaultWorkspace);
}

QCoro::Task<runner::RunnerWorkspaces::SavedClient> FakeRunnerWorkspaces::client(QString workspaceId) {
  clientsTaken.push_back(workspaceId);
  co_return clientFor(workspaceId);
}

cli::Environment FakeRunnerWorkspaces::environmentNow() const {
  cli::Environment environment = baseEnvironment;
  if (defaultWorkspace) {
    const auto token = tokens.find(*defaultWorkspace);
    if (token != tokens.end()) environment.insert_or_assign(QStringLiteral("VELMORA_TOKEN"), token->second);
  }
  return environment;
}

QCoro::Task<std::expected<cli::Environment, QString>> FakeRunnerWorkspaces::environment(QStringList) {
  if (keyringProblem) co_return std::unexpected(*keyringProblem);
  co_return environmentNow();
}

runner::RunnerModelConfig::Sleep ManualSleeps::sleeper() {
  return [this](std::chrono::milliseconds delay, async::CancelToken cancel) { return sleep(delay, std::move(cancel)); };
}

// `fireLatest` cancels only `wake`, so the sleep ends with `cancel` untouched and returns true, as
// if the delay had passed. Cancelling `cancel` gives false. The 24 hours merely outlast any test.
QCoro::Task<bool> ManualSleeps::sleep(std::chrono::milliseconds delay, async::CancelToken cancel) {
  const async::CancelToken wake = cancel.child();
  pending_.push_back({delay, cancel, wake});
  auto sleeping = async::sleepUnlessCancelled(std::chrono::hours(24), wake);
  co_await std::move(sleeping);
  co_return !cancel.isCancelled();
}

// Ended sleeps are not taken out of `pending_` by `sleep` or `fireLatest`, so this includes them,
// in the order asked for.
std::vector<std::chrono::milliseconds> ManualSleeps::delays() const {
  std::vector<std::chrono::milliseconds> out;
  for (const Pending& p : pending_) out.push_back(p.delay);
  return out;
}

bool ManualSleeps::fireLatest() {
  if (pending_.empty() || pending_.back().cancel.isCancelled()) return false;
  pending_.back().wake.cancel();
  return true;
}

// Several rounds, as handling one event may post another. Deferred deletes are sent explicitly
// because `processEvents` does not deliver them.
void drainEvents() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

bool processGone(int pid) {
  return waitUntil([pid] {
    // Signal 0 only asks whether the pid exists. A zombie still has one, so state Z counts as
    // gone: in "12 (a) b) Z 1" the last bracket is the one before the state.
    if (::kill(pid, 0) != 0) return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');  // the name may hold spaces and brackets
    return close >= 0 && text.mid(close + 2, 1) == "Z";
  });
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.hasExpired(limit.count())) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace velmora::kit::testing
