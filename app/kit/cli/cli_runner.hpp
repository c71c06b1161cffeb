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

// One run of a command-line program: started with a path, arguments and a whole
// environment; standard error streamed line by line; done when the child has exited and
// its output is drained (or a grace period after the exit).
namespace velmora::kit::cli {

class RunningChild;

struct CLIResult {
  std::int32_t status = 0;  // the exit status, or the signal's number
  QByteArray standardOutput;
  QString standardError;  // decoded as UTF-8 with replacement
  bool succeeded() const { return status == 0; }
};

struct CLIRunError {
  // Cancelled: the run was cancelled before its start, and nothing was spawned.
  enum class Kind { Launch, NotFound, Cancelled };
  Kind kind = Kind::Launch;
  QString reason;  // the system's reason, for Launch

  static CLIRunError launch(QString reason) { return {Kind::Launch, std::move(reason)}; }
  static CLIRunError notFound() { return {Kind::NotFound, {}}; }
  static CLIRunError cancelled() { return {Kind::Cancelled, {}}; }
  // "could not start velmora: …" or "velmora CLI not found — set its path under Settings".
  QString description() const;
  bool operator==(const CLIRunError&) const = default;
};

// The cancel handle of one run, made before it. Cancelling before the start means the run
// spawns nothing and ends as CLIRunError::cancelled(); afterwards it sends SIGTERM to the
// child's process group (SIGKILL after `killGrace`) and no further standard-error line is
// handed on. The caller's thread only.
class CLIProcess {
 public:
  static constexpr std::chrono::milliseconds killGrace{10000};

  CLIProcess() = default;
  // Also cancelled when `token` fires (an owner's async::Lifetime, for one).
  explicit CLIProcess(async::CancelToken token);
  CLIProcess(const CLIProcess&) = delete;
  CLIProcess& operator=(const CLIProcess&) = delete;

  void terminate();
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
// CLIRunError::cancelled() and spawned nothing.
QCoro::Task<std::expected<CLIResult, CLIRunError>> run(QString executable, QStringList arguments,
                                                       Environment environment, std::shared_ptr<CLIProcess> handle,
                                                       StderrLineCallback onStderrLine = {});
}  // namespace CLIRunner

}  // namespace velmora::kit::cli
