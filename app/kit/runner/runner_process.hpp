#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include "kit/cli/cli_environment.hpp"
#include "kit/cli/cli_runner.hpp"

// The long-running job-runner child: each standard-output line handed on as it comes,
// the last standard-error line kept for the exit message. One instance runs one child;
// releasing it does not stop the child (call stop() first).
namespace velmora::kit::runner {

class RunnerProcess {
 public:
  using LineCallback = std::function<void(const QString& line)>;
  // The status (or signal number) and the scrubbed last error line, if any.
  using ExitCallback = std::function<void(std::int32_t status, const std::optional<QString>& message)>;

  RunnerProcess();
  ~RunnerProcess();
  RunnerProcess(const RunnerProcess&) = delete;
  RunnerProcess& operator=(const RunnerProcess&) = delete;

  bool isRunning() const;
  // Refuses argument lists that would loosen the agent's safety. Callbacks come off the
  // calling thread, `onExit` once and after the last `onLine`.
  std::expected<void, cli::CLIRunError> start(const QString& executable, const QStringList& arguments,
                                         const cli::Environment& environment, LineCallback onLine, ExitCallback onExit);
  // SIGTERM; before the start, the child is stopped as soon as it has started.
  void stop();

 private:
  struct Output;
  std::shared_ptr<Output> output_;
  std::shared_ptr<cli::CLIProcess> handle_;
};

}  // namespace velmora::kit::runner
