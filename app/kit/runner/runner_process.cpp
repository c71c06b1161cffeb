#include "kit/runner/runner_process.hpp"

#include <QDir>

#include <mutex>

#include "kit/api/scrub.hpp"
#include "kit/cli/child_output_gate.hpp"
#include "kit/cli/child_process.hpp"
#include "kit/cli/cli_output.hpp"
#include "kit/cli/last_line.hpp"
#include "kit/cli/line_splitter.hpp"
#include "kit/runner/jobs_command.hpp"

namespace velmora::kit::runner {

// What the handlers keep; they hold it weakly, so a released instance keeps nothing.
struct RunnerProcess::Output {
  std::mutex lock;
  // An event line is small; a runaway line must not grow memory without bound.
  cli::LineSplitter splitter{qsizetype{1} << 20};
  cli::LastLine lastStderr;
};

RunnerProcess::RunnerProcess() : output_(std::make_shared<Output>()), handle_(std::make_shared<cli::CLIProcess>()) {}
RunnerProcess::~RunnerProcess() = default;

bool RunnerProcess::isRunning() const { return handle_->isRunning(); }

std::expected<void, cli::CLIRunError> RunnerProcess::start(const QString& executable, const QStringList& arguments,
                                                      const cli::Environment& environment, LineCallback onLine,
                                                      ExitCallback onExit) {
  if (!JobsCommand::isSafe(arguments)) {
    return std::unexpected(cli::CLIRunError::launch(QStringLiteral("refusing an unsafe runner command")));
  }
  const std::weak_ptr<Output> weak = output_;
  auto gate = cli::ChildOutputGate::make([weak, onLine, onExit](int status) {
    QStringList rest;
    std::optional<QString> lastStderr;
    if (const auto output = weak.lock()) {
      const std::lock_guard guard(output->lock);
      rest = output->splitter.finish();
      lastStderr = output->lastStderr.finish();
    }
    std::optional<QString> message;
    if (lastStderr) message = api::Scrub::text(cli::CLIOutput::firstErrorLine(*lastStderr).value_or(*lastStderr));
    for (const QString& line : rest) onLine(line);
    onExit(status, message);
  });
  cli::ChildCallbacks callbacks{
      [gate, weak, onLine](int pipe, const QByteArray& chunk) {
        gate->chunk(pipe, chunk, [&](const QByteArray& bytes) {
          const auto output = weak.lock();
          if (!output) return;
          if (pipe == 1) {
            const std::lock_guard guard(output->lock);
            output->lastStderr.feed(bytes);
            return;
          }
          QStringList lines;
          {
            const std::lock_guard guard(output->lock);
            lines = output->splitter.feed(bytes);
          }
          for (const QString& line : lines) onLine(line);
        });
      },
      [gate](int status) { gate->exited(status); },
  };
  auto child = cli::ChildProcess::start(executable, arguments, environment, QDir::homePath(), std::move(callbacks),
                                   cli::ChildGroup::Own);
  if (!child) return std::unexpected(cli::CLIRunError::launch(child.error()));
  handle_->attach(*child);
  return {};
}

void RunnerProcess::stop() { handle_->terminate(); }

}  // namespace velmora::kit::runner
