/*
 * Runs one child process and hands its output on as Qt signals. Bytes reach chunk() tagged with
 * their pipe: standard output is split and emitted line by line, while standard error only feeds a
 * keeper of the last line. When the child is done, ended() flushes both and emits the exit. A
 * receiver may delete the object from inside a line signal, so the emitting path tests for that
 * before it goes on.
 */
#include "kit/runner/runner_process.hpp"

#include <QDir>
#include <QPointer>

#include "kit/api/scrub.hpp"
#include "kit/cli/cli_output.hpp"
#include "kit/cli/running_child.hpp"
#include "kit/runner/jobs_command.hpp"

namespace velmora::kit::runner {

RunnerProcess::RunnerProcess(QObject* parent) : RunnerProcess(stopGrace, parent) {}

RunnerProcess::RunnerProcess(std::chrono::milliseconds grace, QObject* parent) : QObject(parent), grace_(grace) {}

// The child goes first: its helpers are joined and nothing they queued is handed on.
RunnerProcess::~RunnerProcess() { child_.reset(); }

bool RunnerProcess::isRunning() const { return child_ && child_->isRunning(); }

std::expected<void, cli::CLIRunError> RunnerProcess::start(const QString& executable, const QStringList& arguments,
                                                           const cli::Environment& environment) {
  if (!JobsCommand::isSafe(arguments)) {
    return std::unexpected(cli::CLIRunError::launch(QStringLiteral("refusing an unsafe runner command")));
  }
  if (stopped_) return std::unexpected(cli::CLIRunError::cancelled());
  if (child_) return std::unexpected(cli::CLIRunError::launch(QStringLiteral("the runner was started already")));
  auto child = cli::RunningChild::start(
      executable, arguments, environment, QDir::homePath(), this,
      {[this](int pipe, const QByteArray& bytes) { chunk(pipe, bytes); }, [this](int status, bool signalled) { ended(status, signalled); }});
  if (!child) return std::unexpected(cli::CLIRunError::launch(child.error()));
  // Kept after the child has ended too, which is why a later start() is still refused.
  child_ = std::move(*child);
  return {};
}

void RunnerProcess::stop() { stop(grace_); }

void RunnerProcess::stop(std::chrono::milliseconds grace) {
  stopped_ = true;
  if (child_) child_->terminate(grace);
}

void RunnerProcess::chunk(int pipe, const QByteArray& bytes) {
  if (pipe == 1) {
    lastStderr_.feed(bytes);
    return;
  }
  emitLines(splitter_.feed(bytes));
}

void RunnerProcess::ended(int status, bool signalled) {
  // Output that stops without a newline still owes its last line, and that line must come before
  // exited().
  if (!emitLines(splitter_.finish())) return;
  const std::optional<QString> last = lastStderr_.finish();
  QString message;
  // Scrubbed here, on the joined line: a token split over two reads would not be recognised chunk
  // by chunk.
  if (last) message = api::Scrub::text(cli::CLIOutput::firstErrorLine(*last).value_or(*last));
  emit exited(status, message, signalled);
}

// False once a receiver has deleted this object.
bool RunnerProcess::emitLines(const QStringList& lines) {
  // QPointer turns null when the object dies, so the test after each emit reads no member.
  const QPointer<RunnerProcess> self(this);
  for (const QString& text : lines) {
    emit line(text);
    if (!self) return false;
  }
  return true;
}

}  // namespace velmora::kit::runner
