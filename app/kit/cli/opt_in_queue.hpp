#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <expected>
#include <memory>
#include <optional>

#include "kit/cli/cli_runner.hpp"

// The commands that change the opt-in file (`logs allow`, `deny`, `workspace`,
// `default-workspace`), run one at a time in the order asked: two at once would each
// rewrite the file from what they read, and one change would be lost.
namespace velmora::kit::cli {

// `logs allow`, `deny`, `workspace` and `default-workspace`: the commands that go through the queue.
bool changesOptInFile(const QStringList& arguments);

class OptInQueue {
 public:
  // Waits for every run asked for earlier to end, then runs this one. The queue holds the
  // handle only weakly while the command waits: a command whose handle nobody holds at its
  // turn was dropped, and one whose handle was cancelled by then was called off; neither
  // starts, and either ends as CLIRunError::cancelled(). Call it on one thread; the queue
  // may go before its runs.
  QCoro::Task<std::expected<CLIResult, CLIRunError>> run(QString executable, QStringList arguments,
                                                         Environment environment, std::shared_ptr<CLIProcess> handle,
                                                         StderrLineCallback onStderrLine = {}, RunLimits limits = {});

 private:
  std::optional<QFuture<void>> last_;  // ends when the latest run has ended
};

}  // namespace velmora::kit::cli
