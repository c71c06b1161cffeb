#include "kit/cli/cli_runner.hpp"

#include <QDir>
#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroFuture>

#include "kit/cli/child_output_gate.hpp"
#include "kit/cli/child_process.hpp"
#include "kit/cli/line_splitter.hpp"

namespace velmora::kit::cli {

QString CLIRunError::description() const {
  if (kind == Kind::NotFound) return QString::fromUtf8("velmora CLI not found \u2014 set its path under Settings");
  return QStringLiteral("could not start velmora: ") + reason;
}

void CLIProcess::attach(std::shared_ptr<ChildProcess> child) {
  const std::lock_guard guard(lock_);
  child_ = std::move(child);
  if (cancelled_ && child_->isRunning()) child_->terminate();
}

bool CLIProcess::isRunning() const {
  const std::lock_guard guard(lock_);
  return child_ && child_->isRunning();
}

void CLIProcess::terminate() {
  const std::lock_guard guard(lock_);
  cancelled_ = true;
  if (child_ && child_->isRunning()) child_->terminate();
}

namespace {

using Outcome = std::expected<CLIResult, CLIRunError>;

// Accumulates one run's output; standard error is also cut into lines as it arrives.
class Collector {
 public:
  explicit Collector(StderrLineCallback onLine) : onLine_(std::move(onLine)) {}

  void appendOut(const QByteArray& bytes) {
    const std::lock_guard guard(lock_);
    out_ += bytes;
  }
  void appendErr(const QByteArray& bytes) {
    QStringList lines;
    {
      const std::lock_guard guard(lock_);
      err_ += bytes;
      lines = pending_.feed(bytes);
    }
    if (onLine_) {
      for (const QString& line : lines) onLine_(line);
    }
  }
  // The last line of standard error that had no newline.
  void flush() {
    QStringList rest;
    {
      const std::lock_guard guard(lock_);
      rest = pending_.finish();
    }
    if (onLine_) {
      for (const QString& line : rest) onLine_(line);
    }
  }
  CLIResult result(int status) {
    const std::lock_guard guard(lock_);
    return CLIResult{status, out_, QString::fromUtf8(err_)};
  }

 private:
  std::mutex lock_;
  QByteArray out_;
  QByteArray err_;
  LineSplitter pending_;
  StderrLineCallback onLine_;
};

}  // namespace

namespace CLIRunner {

QCoro::Task<std::expected<CLIResult, CLIRunError>> run(QString executable, QStringList arguments,
                                                       Environment environment, std::shared_ptr<CLIProcess> handle,
                                                       StderrLineCallback onStderrLine) {
  auto promise = std::make_shared<QPromise<Outcome>>();
  QFuture<Outcome> future = promise->future();
  promise->start();
  auto collector = std::make_shared<Collector>(std::move(onStderrLine));
  auto gate = ChildOutputGate::make([promise, collector](int status) {
    collector->flush();
    promise->addResult(collector->result(status));
    promise->finish();
  });
  ChildCallbacks callbacks{
      [gate, collector](int pipe, const QByteArray& chunk) {
        gate->chunk(pipe, chunk, [&](const QByteArray& bytes) {
          pipe == 0 ? collector->appendOut(bytes) : collector->appendErr(bytes);
        });
      },
      [gate](int status) { gate->exited(status); },
  };
  auto child = ChildProcess::start(executable, arguments, environment, QDir::homePath(), std::move(callbacks));
  if (!child) co_return std::unexpected(CLIRunError::launch(child.error()));
  handle->attach(*child);
  Outcome outcome = co_await future;
  co_return outcome;
}

}  // namespace CLIRunner
}  // namespace velmora::kit::cli
