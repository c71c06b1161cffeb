#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>

#include "kit/cli/cli_environment.hpp"

// One run of a command-line program: started with a path, arguments and a whole
// environment; standard error streamed line by line; done when the child has exited and
// its output is drained (or a grace period after the exit).
namespace velmora::kit::cli {

class ChildProcess;

struct CLIResult {
  std::int32_t status = 0;  // the exit status, or the signal's number
  QByteArray standardOutput;
  QString standardError;  // decoded as UTF-8 with replacement
  bool succeeded() const { return status == 0; }
};

struct CLIRunError {
  enum class Kind { Launch, NotFound };
  Kind kind = Kind::Launch;
  QString reason;  // the system's reason, for Launch

  static CLIRunError launch(QString reason) { return {Kind::Launch, std::move(reason)}; }
  static CLIRunError notFound() { return {Kind::NotFound, {}}; }
  // "could not start velmora: …" or "velmora CLI not found — set its path under Settings".
  QString description() const;
  bool operator==(const CLIRunError&) const = default;
};

// The cancel handle of one run, made before it: terminate() stops the child, also when
// called before the child has started.
class CLIProcess {
 public:
  void terminate();
  bool isRunning() const;
  // Remembers the started child; a terminate() that came first stops it at once.
  void attach(std::shared_ptr<ChildProcess> child);

 private:
  mutable std::mutex lock_;
  bool cancelled_ = false;
  std::shared_ptr<ChildProcess> child_;
};

using StderrLineCallback = std::function<void(const QString& line)>;

namespace CLIRunner {
// `onStderrLine` is called off the calling thread. A non-zero exit is a result, not a failure.
QCoro::Task<std::expected<CLIResult, CLIRunError>> run(QString executable, QStringList arguments,
                                                       Environment environment, std::shared_ptr<CLIProcess> handle,
                                                       StderrLineCallback onStderrLine = {});
}  // namespace CLIRunner

}  // namespace velmora::kit::cli
