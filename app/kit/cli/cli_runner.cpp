#include "kit/cli/cli_runner.hpp"

#include <QDir>
#include <QFuture>
#include <QObject>
#include <QPromise>

#include <QCoro/QCoroFuture>

#include "kit/cli/line_splitter.hpp"
#include "kit/cli/running_child.hpp"

namespace velmora::kit::cli {

QString CLIRunError::description() const {
  if (kind == Kind::NotFound) return QString::fromUtf8("velmora CLI not found \u2014 set its path under Settings");
  if (kind == Kind::Cancelled) return QStringLiteral("velmora was not started: the command was cancelled");
  return QStringLiteral("could not start velmora: ") + reason;
}

CLIProcess::CLIProcess(async::CancelToken token)
    : cancelled_(token.isCancelled()), token_(token), subscription_(token_->onCancel([this] { terminate(); })) {}

void CLIProcess::attach(RunningChild* child) {
  child_ = child;
  if (cancelled_) child_->terminate(killGrace);
}

void CLIProcess::detach() { child_ = nullptr; }

bool CLIProcess::isCancelled() const { return cancelled_; }

bool CLIProcess::isRunning() const { return child_ && child_->isRunning(); }

void CLIProcess::terminate() {
  if (std::exchange(cancelled_, true)) return;
  if (child_) child_->terminate(killGrace);
}

namespace CLIRunner {

QCoro::Task<std::expected<CLIResult, CLIRunError>> run(QString executable, QStringList arguments,
                                                       Environment environment, std::shared_ptr<CLIProcess> handle,
                                                       StderrLineCallback onStderrLine) {
  if (handle->isCancelled()) co_return std::unexpected(CLIRunError::cancelled());
  // Lives on the calling thread, so the child's output is handed on there.
  QObject receiver;
  QByteArray out;
  QByteArray err;
  LineSplitter lines;
  QPromise<int> ended;
  QFuture<int> status = ended.future();
  ended.start();
  const auto emitLines = [&](const QStringList& complete) {
    if (!onStderrLine) return;
    for (const QString& line : complete) {
      if (handle->isCancelled()) return;
      onStderrLine(line);
    }
  };
  ChildEvents events{
      [&](int pipe, const QByteArray& bytes) {
        if (pipe == 0) {
          out += bytes;
          return;
        }
        err += bytes;
        emitLines(lines.feed(bytes));
      },
      [&](int exitStatus) {
        emitLines(lines.finish());
        ended.addResult(exitStatus);
        ended.finish();
      },
  };
  auto child = RunningChild::start(executable, arguments, environment, QDir::homePath(), &receiver, std::move(events));
  if (!child) co_return std::unexpected(CLIRunError::launch(child.error()));
  handle->attach(child->get());
  const int exitStatus = co_await status;
  handle->detach();
  co_return CLIResult{exitStatus, out, QString::fromUtf8(err)};
}

}  // namespace CLIRunner
}  // namespace velmora::kit::cli
