#include "kit/cli/opt_in_queue.hpp"

#include <QPromise>

#include <QCoro/QCoroFuture>

#include "kit/cli/command_handoff.hpp"

namespace velmora::kit::cli {

bool changesOptInFile(const QStringList& arguments) {
  const QStringList words = CommandHandoff::commandWords(arguments);
  if (words.value(0) != u"logs") return false;
  const QString command = words.value(1);
  return command == u"allow" || command == u"deny" || command == u"workspace" || command == u"default-workspace";
}

QCoro::Task<std::expected<CLIResult, CLIRunError>> OptInQueue::run(QString executable, QStringList arguments,
                                                                   Environment environment,
                                                                   std::shared_ptr<CLIProcess> handle,
                                                                   StderrLineCallback onStderrLine, RunLimits limits) {
  // The queue is touched only before the first suspension. A run dropped while waiting
  // still ends its turn: the promise finishes when the frame goes.
  QPromise<void> turn;
  turn.start();
  std::optional<QFuture<void>> previous = std::exchange(last_, turn.future());
  // A task QCoro cannot stop: the frame would keep the handle, and the command, alive.
  const std::weak_ptr<CLIProcess> waiting = std::exchange(handle, nullptr);
  if (previous) co_await *previous;
  std::expected<CLIResult, CLIRunError> outcome = std::unexpected(CLIRunError::cancelled());
  if (const std::shared_ptr<CLIProcess> current = waiting.lock()) {
    outcome = co_await CLIRunner::run(std::move(executable), std::move(arguments), std::move(environment), current,
                                      std::move(onStderrLine), limits);
  }
  turn.finish();
  co_return outcome;
}

}  // namespace velmora::kit::cli
