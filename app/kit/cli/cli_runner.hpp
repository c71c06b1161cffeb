#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include "kit/async/cancel_token.hpp"
#include "kit/cli/cli_environment.hpp"
#include "kit/cli/cli_result.hpp"

// One run of a command-line program: started with a path, arguments and a whole
// environment; standard error streamed line by line; done when the child has exited and
// its output is drained (or a grace period after the exit).
namespace velmora::kit::cli {

class RunningChild;

// How far one run may go: past its deadline, or past either output's cap, the child's group
// is stopped and the run fails.
struct RunLimits {
  std::chrono::milliseconds deadline{std::chrono::minutes(10)};
  qsizetype outputCap = qsizetype{32} << 20;  // bytes of standard output kept (the result line)
  qsizetype errorCap = qsizetype{1} << 20;    // bytes of standard error kept (its first line is shown)
};

struct CLIRunError {
  // Cancelled: the run was cancelled before its start, and nothing was spawned.
  // TimedOut, OutputTooLarge: the run went past its limits and the child was stopped.
  enum class Kind { Launch, NotFound, Cancelled, TimedOut, OutputTooLarge };
  Kind kind = Kind::Launch;
  QString reason;  // the system's reason, for Launch; which output, for OutputTooLarge
  qint64 limit = 0;  // minutes for TimedOut, MiB for OutputTooLarge

  static CLIRunError launch(QString reason) { return {Kind::Launch, std::move(reason), 0}; }
  static CLIRunError notFound() { return {Kind::NotFound, {}, 0}; }
  static CLIRunError cancelled() { return {Kind::Cancelled, {}, 0}; }
  static CLIRunError timedOut(std::chrono::milliseconds deadline);
  static CLIRunError outputTooLarge(bool standardError, qsizetype cap);
  // "could not start velmora: …", "velmora CLI not found — set its path under Settings",
  // "velmora did not finish within N minutes and was stopped", …
  QString description() const;
  bool operator==(const CLIRunError&) const = default;
};

// The cancel handle of one run, made before it. Cancelling before the start means the run
// spawns nothing and ends as CLIRunError::cancelled(); afterwards it sends SIGTERM to the
// child's process group (SIGKILL after `killGrace`) and no further standard-error line is
// handed on. `kill()` sends SIGKILL at once, for an owner that cannot wait. The caller's
// thread only.
class CLIProcess {
 public:
  static constexpr std::chrono::milliseconds killGrace{10000};

  CLIProcess() = default;
  // Also cancelled when `token` fires (an owner's async::Lifetime, for one).
  explicit CLIProcess(async::CancelToken token);
  CLIProcess(const CLIProcess&) = delete;
  CLIProcess& operator=(const CLIProcess&) = delete;

  void terminate();
  void kill();
  bool isCancelled() const;
  bool isRunning() const;
  // For the run: the child it started, until it has ended.
  void attach(RunningChild* child);
  void detach();

 private:
  bool cancelled_ = false;
  RunningChild* child_ = nullptr;
  // Kept: a parent token reaches only the children someone holds.
  std::optional<async::CancelToken> token_;
  async::CancelToken::Subscription subscription_;
};

using StderrLineCallback = std::function<void(const QString& line)>;

namespace CLIRunner {
// `onStderrLine` is called on the calling thread, never after the handle was cancelled. A
// non-zero exit is a result, not a failure; a run cancelled before its start is
// CLIRunError::cancelled() and spawned nothing. A run past its limits ends as TimedOut or
// OutputTooLarge once the child is gone: SIGTERM to its group, SIGKILL after `killGrace`.
QCoro::Task<std::expected<CLIResult, CLIRunError>> run(QString executable, QStringList arguments,
                                                       Environment environment, std::shared_ptr<CLIProcess> handle,
                                                       StderrLineCallback onStderrLine = {}, RunLimits limits = {});
}  // namespace CLIRunner

}  // namespace velmora::kit::cli
