#include "kit/cli/opt_in_queue.hpp"

#include <QPromise>

#include <QCoro/QCoroFuture>

namespace velmora::kit::cli {

QCoro::Task<std::expected<CLIResult, CLIRunError>> OptInQueue::run(QString executable, QStringList arguments,
                                                                   Environment environment,
                                                                   std::shared_ptr<CLIProcess> handle,
                                                                   StderrLineCallback onStderrLine) {
  // The queue is touched only before the first suspension. A run dropped while waiting
  // still ends its turn: the promise finishes when the frame goes.
  QPromise<void> turn;
  turn.start();
  std::optional<QFuture<void>> previous = std::exchange(last_, turn.future());
  if (previous) co_await *previous;
  auto outcome = co_await CLIRunner::run(std::move(executable), std::move(arguments), std::move(environment),
                                         std::move(handle), std::move(onStderrLine));
  turn.finish();
  co_return outcome;
}

}  // namespace velmora::kit::cli
