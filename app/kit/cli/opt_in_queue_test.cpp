/*
 * Checks which commands must queue, then runs real shell scripts through the queue to show that
 * turns follow the order of the calls. Exit codes, files the scripts write and a count of streamed
 * lines show which commands ran and when. The later tests make a turn end without a normal run, by
 * a failed start or a cancellation, and require the next one to go ahead.
 */
#include "kit/cli/opt_in_queue.hpp"

#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "kit/async/cancel_token.hpp"

namespace velmora::kit::cli {
namespace {

// The scripts call sleep and touch by bare name, so the child needs a search path.
const Environment kQueueEnvironment{{"PATH", "/usr/bin:/bin"}};

TEST(OptInQueueCommands, OnlyTheCommandsThatRewriteTheOptInFileQueue) {
  struct Case {
    QStringList arguments;
    bool queued;
  };
  // Only the word right after "logs" decides: "allow" inside a path does not count, nor does one
  // that follows "--help".
  const Case cases[] = {
      {{"--json", "logs", "allow", "/r", "--workspace", "a"}, true},
      {{"--json", "logs", "deny", "/r"}, true},
      {{"--json", "logs", "workspace", "/r", "a"}, true},
      {{"--json", "logs", "default-workspace"}, true},
      {{"--json", "logs", "status"}, false},
      {{"--json", "logs", "sync", "--session", "/x/allow"}, false},
      {{"--json", "jobs", "agents"}, false},
      {{"--json", "login"}, false},
      {{"--json", "logs", "--help", "allow"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(changesOptInFile(c.arguments), c.queued) << c.arguments.join(u' ').toStdString();
}

TEST(OptInQueueRun, RunsOneAtATimeInTheOrderAsked) {
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("log"));
  OptInQueue queue;
  std::vector<QCoro::Task<std::expected<CLIResult, CLIRunError>>> runs;
  std::vector<std::shared_ptr<CLIProcess>> handles;
  // The first sleeps longest: were they run at once, the log would interleave.
  const char* names[] = {"a", "b", "c"};
  const char* naps[] = {"0.3", "0.1", "0"};
  for (int i = 0; i < 3; ++i) {
    // With sh -c, the argument after the script becomes $0, here the log's path. Exit codes 0, 1
    // and 2 tie each outcome to its run.
    const QString script = QStringLiteral("echo start %1 >> \"$0\"; sleep %2; echo end %1 >> \"$0\"; exit %3")
                               .arg(QString::fromLatin1(names[i]), QString::fromLatin1(naps[i]))
                               .arg(i);
    // The test must keep each handle: the queue holds it weakly while waiting, and a run whose
    // handle is gone ends as cancelled.
    handles.push_back(std::make_shared<CLIProcess>());
    // A QCoro task starts when called, so each run takes its place in the queue here, before
    // anything is awaited.
    runs.push_back(queue.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, log}, kQueueEnvironment,
                             handles.back()));
  }
  for (int i = 0; i < 3; ++i) {
    const auto outcome = QCoro::waitFor(std::move(runs[static_cast<std::size_t>(i)]));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, i);
  }
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "start a\nend a\nstart b\nend b\nstart c\nend c\n");
}

TEST(OptInQueueRun, AFailedStartDoesNotHoldUpTheNext) {
  OptInQueue queue;
  const auto first = std::make_shared<CLIProcess>();
  const auto second = std::make_shared<CLIProcess>();
  // A program that cannot be started yields an error instead of an exit status, and its turn must
  // still end.
  auto missing = queue.run(QStringLiteral("/nonexistent"), {}, kQueueEnvironment, first);
  auto next = queue.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")}, kQueueEnvironment, second);
  EXPECT_FALSE(QCoro::waitFor(std::move(missing)));
  const auto outcome = QCoro::waitFor(std::move(next));
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->succeeded());
}

// The first command holds the queue until its file appears; the second is then dropped
// or called off while it waits, and the third must still run.
TEST(OptInQueueRun, ADroppedOrCancelledCommandNeverStarts) {
  enum class Off { DropTaskAndHandle, TerminateHandle, FireToken };
  const std::pair<const char*, Off> cases[] = {
      {"task and handle dropped", Off::DropTaskAndHandle},
      {"handle terminated", Off::TerminateHandle},
      {"token fired", Off::FireToken},
  };
  for (const auto& [name, off] : cases) {
    SCOPED_TRACE(name);
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go"));
    const QString ran = dir.filePath(QStringLiteral("ran"));
    OptInQueue queue;
    async::CancelToken token;
    const auto blocker = std::make_shared<CLIProcess>();
    // This handle is tied to the token, so the last case can call the command off without touching
    // the handle itself.
    auto waiting = std::make_shared<CLIProcess>(token);
    const auto last = std::make_shared<CLIProcess>();
    int streamed = 0;
    auto first = queue.run(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("while [ ! -e \"$0\" ]; do sleep 0.02; done"), go},
                           kQueueEnvironment, blocker);
    // The command would leave two traces if it started: the file, and a line on standard error
    // that raises the count.
    std::optional<QCoro::Task<std::expected<CLIResult, CLIRunError>>> second =
        queue.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("touch \"$0\"; echo x >&2"), ran},
                  kQueueEnvironment, waiting, [&streamed](const QString&) { ++streamed; });
    auto third = queue.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 7")}, kQueueEnvironment, last);

    // The blocker is still looping, so the second command is waiting for its turn in each of these
    // cases.
    switch (off) {
      case Off::DropTaskAndHandle:
        second.reset();
        // This was the last strong reference, so the queue finds no handle when the turn comes.
        waiting.reset();
        break;
      case Off::TerminateHandle:
        waiting->terminate();
        break;
      case Off::FireToken:
        token.cancel();
        break;
    }
    // Opening for writing creates the file, which ends the blocker's loop and lets the queue move
    // on.
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QCoro::waitFor(std::move(first)));
    // When the task was dropped there is no outcome left to ask for.
    if (second) {
      const auto outcome = QCoro::waitFor(std::move(*second));
      ASSERT_FALSE(outcome);
      EXPECT_EQ(outcome.error().kind, CLIRunError::Kind::Cancelled);
    }
    // The third run waits for the second's turn to end, so once it is done the checks below cannot
    // be too early.
    const auto after = QCoro::waitFor(std::move(third));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 7);
    EXPECT_FALSE(QFile::exists(ran));
    EXPECT_EQ(streamed, 0);
  }
}

}  // namespace
}  // namespace velmora::kit::cli
