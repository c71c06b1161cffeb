/*
 * Runs one child process as a coroutine on the caller's event loop. Pipe events fill two capped
 * buffers and stream complete error lines, and the end event resolves a promise the coroutine
 * awaits. Cancellation arrives through the shared handle, while limits are noted in `stopped`;
 * both only ask the child to end, and the run returns after the end event.
 */
#include "kit/cli/cli_runner.hpp"

#include <QDir>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QTimer>

#include <QCoro/QCoroFuture>

#include <csignal>

#include "kit/cli/line_splitter.hpp"
#include "kit/cli/running_child.hpp"

namespace velmora::kit::cli {

CLIRunError CLIRunError::timedOut(std::chrono::milliseconds deadline) {
  // Rounds up so that a short deadline is not worded as 0 minutes: 200 ms gives 1, 90 s gives 2.
  return {Kind::TimedOut, {}, std::chrono::ceil<std::chrono::minutes>(deadline).count()};
}

CLIRunError CLIRunError::outputTooLarge(bool standardError, qsizetype cap) {
  return {Kind::OutputTooLarge, standardError ? QStringLiteral("error output") : QStringLiteral("output"),
          std::max<qint64>(1, cap >> 20)};
}

QString CLIRunError::description() const {
  switch (kind) {
    case Kind::NotFound:
      return QString::fromUtf8("velmora CLI not found \u2014 set its path under Settings");
    case Kind::Cancelled:
      return QStringLiteral("velmora was not started: the command was cancelled");
    case Kind::TimedOut:
      return QStringLiteral("velmora did not finish within %1 minute%2 and was stopped")
          .arg(limit)
          .arg(limit == 1 ? QString() : QStringLiteral("s"));
    case Kind::OutputTooLarge:
      return QStringLiteral("velmora wrote more than %1 MiB of %2 and was stopped").arg(limit).arg(reason);
    case Kind::Launch:
      break;
  }
  return QStringLiteral("could not start velmora: ") + reason;
}

// A token that has already fired makes a handle that starts out cancelled. `token_` is declared
// before `subscription_`, so it is set by the time the subscription is made from it.
CLIProcess::CLIProcess(async::CancelToken token)
    : cancelled_(token.isCancelled()), token_(token), subscription_(token_->onCancel([this] { terminate(); })) {}

void CLIProcess::attach(RunningChild* child) {
  child_ = child;
  // Applies a cancellation that came before there was a child to stop.
  if (cancelled_) child_->terminate(killGrace);
}

void CLIProcess::detach() { child_ = nullptr; }

bool CLIProcess::isCancelled() const { return cancelled_; }

bool CLIProcess::isRunning() const { return child_ && child_->isRunning(); }

void CLIProcess::terminate() {
  // Only the first request is passed to the child, and none is after kill().
  if (std::exchange(cancelled_, true)) return;
  if (child_) child_->terminate(killGrace);
}

void CLIProcess::kill() {
  cancelled_ = true;
  if (child_) child_->signal(SIGKILL);
}

namespace CLIRunner {

QCoro::Task<std::expected<CLIResult, CLIRunError>> run(QString executable, QStringList arguments,
                                                       Environment environment, std::shared_ptr<CLIProcess> handle,
                                                       StderrLineCallback onStderrLine, RunLimits limits) {
  if (handle->isCancelled()) co_return std::unexpected(CLIRunError::cancelled());
  // Lives on the calling thread, so the child's output is handed on there.
  QObject receiver;
  QByteArray out;
  QByteArray err;
  LineSplitter lines;
  QPromise<CLIResult> ended;
  QFuture<CLIResult> end = ended.future();
  ended.start();
  RunningChild* running = nullptr;  // set before any event is handed on
  std::optional<CLIRunError> stopped;  // the limit the run went past
  // The first limit passed is the one reported. Reading stops for a flood, but goes on after a
  // timeout, when the arriving bytes are dropped.
  const auto stop = [&](CLIRunError why, bool stopReading) {
    if (stopped) return;
    stopped = std::move(why);
    running->terminate(CLIProcess::killGrace);
    if (stopReading) running->stopReading();
  };
  const auto emitLines = [&](const QStringList& complete) {
    if (!onStderrLine) return;
    for (const QString& line : complete) {
      // Checked before each line, because the callback may itself cancel the handle while further
      // lines of the same chunk are waiting.
      if (handle->isCancelled() || stopped) return;
      onStderrLine(line);
    }
  };
  const auto keep = [&](QByteArray& into, const QByteArray& bytes, qsizetype cap, bool standardError) {
    // Output of exactly `cap` bytes fits. A chunk that would pass the cap is dropped whole, and
    // its lines are not streamed.
    if (into.size() + bytes.size() > cap) {
      stop(CLIRunError::outputTooLarge(standardError, cap), true);
      return false;
    }
    into += bytes;
    return true;
  };
  ChildEvents events{
      [&](int pipe, const QByteArray& bytes) {
        if (stopped) return;  // nothing more is kept of a child past its limits
        if (pipe == 0) {
          keep(out, bytes, limits.outputCap, false);
          return;
        }
        if (keep(err, bytes, limits.errorCap, true)) emitLines(lines.feed(bytes));
      },
      [&](int exitStatus, bool signalled) {
        // Hands on a last line that has no newline: for "a\nb" the "b" comes only here.
        emitLines(lines.finish());
        ended.addResult(CLIResult{exitStatus, out, QString::fromUtf8(err), signalled});
        ended.finish();
      },
  };
  auto child = RunningChild::start(executable, arguments, environment, QDir::homePath(), &receiver, std::move(events));
  if (!child) co_return std::unexpected(CLIRunError::launch(child.error()));
  running = child->get();
  handle->attach(running);
  // `receiver` is the timer's context, so a run that ends early takes the pending timeout, and its
  // references into this frame, with it.
  QTimer::singleShot(limits.deadline, &receiver, [&] { stop(CLIRunError::timedOut(limits.deadline), false); });
  CLIResult result = co_await end;
  // The handle may outlive the run, so it must let go of the child before the child is destroyed.
  handle->detach();
  // A passed limit outranks the exit status, whereas a cancelled child's end is returned as an
  // ordinary result.
  if (stopped) co_return std::unexpected(std::move(*stopped));
  co_return result;
}

}  // namespace CLIRunner
}  // namespace velmora::kit::cli
