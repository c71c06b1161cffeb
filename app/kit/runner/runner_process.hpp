#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <expected>
#include <memory>

#include "kit/cli/cli_environment.hpp"
#include "kit/cli/cli_runner.hpp"
#include "kit/cli/last_line.hpp"
#include "kit/cli/line_splitter.hpp"

namespace velmora::kit::cli {
class RunningChild;
}  // namespace velmora::kit::cli

// The long-running job-runner child: each standard-output line handed on as it comes,
// the last standard-error line kept for the exit message. Signals arrive queued on the
// object's own thread; once the object is gone none comes, and its child's whole process
// group has been killed. One instance runs one child.
namespace velmora::kit::runner {

class RunnerProcess : public QObject {
  Q_OBJECT

 public:
  // How long a stopped child may take to go after SIGTERM before SIGKILL; the app's quit waits less.
  static constexpr std::chrono::milliseconds stopGrace{10000};
  static constexpr std::chrono::milliseconds quitGrace{2000};

  explicit RunnerProcess(QObject* parent = nullptr);
  explicit RunnerProcess(std::chrono::milliseconds grace, QObject* parent = nullptr);
  ~RunnerProcess() override;

  bool isRunning() const;
  // Refuses argument lists that would loosen the agent's safety, a second start, and a start
  // after stop() (a cancelled run: nothing is spawned).
  std::expected<void, cli::CLIRunError> start(const QString& executable, const QStringList& arguments,
                                              const cli::Environment& environment);
  // SIGTERM to the child's group, then SIGKILL after the grace unless it has ended.
  void stop();
  void stop(std::chrono::milliseconds grace);

 signals:
  void line(const QString& line);
  // Once, after the last line: the exit status (or, `signalled`, the signal's number) and
  // the scrubbed last error line, empty when there was none.
  void exited(int status, const QString& message, bool signalled);

 private:
  void chunk(int pipe, const QByteArray& bytes);
  void ended(int status, bool signalled);
  bool emitLines(const QStringList& lines);

  std::chrono::milliseconds grace_;
  bool stopped_ = false;
  // An event line is small; a runaway line must not grow memory without bound.
  cli::LineSplitter splitter_{qsizetype{1} << 20};
  cli::LastLine lastStderr_;
  std::unique_ptr<cli::RunningChild> child_;
};

}  // namespace velmora::kit::runner
