/*
 * Exercises the runner against real /bin/sh children, so these tests cover process groups,
 * signals, pipes and the environment as the system provides them. Each script is run to its end by
 * an event loop on the test's thread, which is also where lines must arrive. Scripts leave
 * evidence behind: a marker file proves whether anything ran, and a process id lets the test ask
 * whether the group is gone. Timings are given as generous bounds, since the children run at the
 * system's pace.
 */
#include "kit/cli/cli_runner.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QCoro/QCoroTask>

#include <functional>

#include <gtest/gtest.h>

#include <cerrno>
#include <signal.h>

#include "kit/api/testing/printers.hpp"
#include "kit/async/lifetime.hpp"

namespace velmora::kit::cli {
namespace {

// PATH is all the scripts need to find sleep, touch, cat and yes.
const Environment kEnvironment{{"PATH", "/usr/bin:/bin"}};

// What one script left: the run's outcome and the error lines in the order they were streamed.
struct ShellRun {
  std::expected<CLIResult, CLIRunError> outcome;
  QStringList streamed;
  bool streamedOffThread = false;
};

// Blocks until the run is over while still serving events. The callback may therefore hold a
// reference to the local `run`, as no line can arrive after this returns.
ShellRun runShell(const QString& script, std::shared_ptr<CLIProcess> handle = std::make_shared<CLIProcess>(),
                  RunLimits limits = {}, const Environment& environment = kEnvironment) {
  ShellRun run;
  QThread* const caller = QThread::currentThread();
  auto task = CLIRunner::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, environment, handle,
                             [&run, caller](const QString& line) {
                               // Sticky: one line on a wrong thread is remembered even when later
                               // ones arrive on the right one.
                               run.streamedOffThread = run.streamedOffThread || QThread::currentThread() != caller;
                               run.streamed << line;
                             },
                             limits);
  run.outcome = QCoro::waitFor(std::move(task));
  return run;
}

TEST(CLIRunnerRun, AQuietSuccess) {
  const ShellRun run = runShell(QStringLiteral("exit 0"));
  ASSERT_TRUE(run.outcome);
  EXPECT_TRUE(run.outcome->succeeded());
  EXPECT_TRUE(run.outcome->standardOutput.isEmpty());
  EXPECT_EQ(run.outcome->standardError, QString());
  EXPECT_TRUE(run.streamed.isEmpty());
}

TEST(CLIRunnerRun, CollectsBothStreamsAndStreamsErrorLines) {
  // Neither stream ends in a newline, so "b" is streamed only once the child has ended. Status 3
  // still arrives as a result, not as an error.
  const ShellRun run = runShell(QStringLiteral("printf 'out\\n{\"a\":1}'; printf 'a\\nb' >&2; exit 3"));
  ASSERT_TRUE(run.outcome);
  EXPECT_EQ(run.outcome->status, 3);
  EXPECT_EQ(run.outcome->standardOutput, "out\n{\"a\":1}");
  EXPECT_EQ(run.outcome->standardError, u"a\nb");
  EXPECT_EQ(run.streamed, (QStringList{"a", "b"}));
  EXPECT_FALSE(run.streamedOffThread);
}

TEST(CLIRunnerRun, ErrorLinesKeepCarriageReturnsAndEmptyLines) {
  const ShellRun run = runShell(QStringLiteral("printf 'x\\r\\n\\n' >&2"));
  ASSERT_TRUE(run.outcome);
  // Only the newline is cut off. "x\r\n\n" is two lines, "x\r" and an empty one, and the final
  // newline does not begin a third.
  EXPECT_EQ(run.streamed, (QStringList{"x\r", ""}));
}

TEST(CLIRunnerRun, TheChildGetsOnlyTheGivenEnvironmentAndTheHomeFolder) {
  ::setenv("VELMORA_KIT_TEST_LEAK", "1", 1);
  // ${NAME-unset} prints "unset" only when the variable is absent, so the parent's value would
  // show up here. The closing `cat` returns once standard input is at its end; a child left
  // waiting for input would hang until the deadline.
  const ShellRun run = runShell(QStringLiteral("printf '%s|%s|%s' \"$PATH\" \"${VELMORA_KIT_TEST_LEAK-unset}\" \"$PWD\"; cat"));
  ::unsetenv("VELMORA_KIT_TEST_LEAK");
  ASSERT_TRUE(run.outcome);
  EXPECT_EQ(QString::fromUtf8(run.outcome->standardOutput), QStringLiteral("/usr/bin:/bin|unset|") + QDir::homePath());
}

TEST(CLIRunnerRun, AChildASignalEndedSaysSo) {
  // $$ is the shell's own id, so the shell kills itself after writing its line.
  const ShellRun run = runShell(QStringLiteral("echo partial >&2; kill -9 $$"));
  ASSERT_TRUE(run.outcome);
  EXPECT_EQ(run.outcome->status, SIGKILL);
  EXPECT_TRUE(run.outcome->signalled);
  EXPECT_FALSE(run.outcome->succeeded());
  EXPECT_EQ(run.outcome->endText(), u"velmora was ended by signal 9");
  EXPECT_EQ(run.outcome->failureMessage(), u"partial");  // its own words come first
  // `signalled` is left false, so the same 9 is now worded as an exit status. The extra
  // parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ((CLIResult{9, {}, {}}).failureMessage(), u"velmora exited with status 9");
}

// The group's leader wrote its id first: past a limit it and what it started are gone, and
// the run says which limit it went past.
TEST(CLIRunnerRun, AChildPastItsLimitsIsStoppedWithItsGroup) {
  const qsizetype cap = qsizetype{1} << 20;
  struct Case {
    const char* name;
    QString script;
    RunLimits limits;
    QString message;
  };
  // The 200 ms deadline is worded as 1 minute because minutes are rounded up. An ignored SIGTERM
  // stays ignored in the processes the shell starts, so the second case ends only with the SIGKILL
  // that follows the grace period, and takes about that long.
  const Case cases[] = {
      {"hung", QStringLiteral("sleep 100 & sleep 100"),
       RunLimits{.deadline = std::chrono::milliseconds(200)},
       QStringLiteral("velmora did not finish within 1 minute and was stopped")},
      {"floods its output, deaf to SIGTERM", QStringLiteral("trap '' TERM; sleep 100 & yes flood"),
       RunLimits{.outputCap = cap}, QStringLiteral("velmora wrote more than 1 MiB of output and was stopped")},
      {"floods its error output", QStringLiteral("sleep 100 & yes flood >&2"), RunLimits{.errorCap = cap},
       QStringLiteral("velmora wrote more than 1 MiB of error output and was stopped")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    // The shell writes its id before the rest of the script begins, so the file is filled even
    // when the run is cut off.
    const ShellRun run = runShell(QStringLiteral("echo $$ > '%1'; %2").arg(pidFile, c.script),
                                  std::make_shared<CLIProcess>(), c.limits);
    ASSERT_FALSE(run.outcome);
    EXPECT_EQ(run.outcome.error().description(), c.message);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t group = file.readAll().trimmed().toInt();
    ASSERT_GT(group, 0);
    // Signal 0 delivers nothing and only asks whether the target exists; a negative id means the
    // whole group. ESRCH says that no member is left, which can take a moment after the run has
    // ended.
    EXPECT_TRUE(QTest::qWaitFor([group] { return ::kill(-group, 0) != 0 && errno == ESRCH; }, 5000));
  }
}

TEST(CLIRunnerRun, ATokenTooLongToHandOverIsRefusedByName) {
  // Exactly the longest length is still accepted, and the loop below begins one character past it.
  const Environment fits{{"PATH", "/usr/bin:/bin"}, {"VELMORA_TOKEN_ACME", QString(accounts::longestToken, u't')}};
  EXPECT_TRUE(runShell(QStringLiteral("exit 0"), std::make_shared<CLIProcess>(), {}, fits).outcome);
  // The second size is more than Linux takes in one environment string, and it must still be
  // refused with the message about the token instead of the system's own.
  for (const qsizetype size : {accounts::longestToken + 1, qsizetype{1} << 20}) {
    const Environment tooLong{{"PATH", "/usr/bin:/bin"}, {"VELMORA_TOKEN", QString(size, u't')}};
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const ShellRun run = runShell(QStringLiteral("touch '%1'").arg(marker), std::make_shared<CLIProcess>(), {}, tooLong);
    ASSERT_FALSE(run.outcome) << size;
    EXPECT_EQ(run.outcome.error().description(),
              QString::fromUtf8("could not start velmora: a saved sign-in token is longer than 16 KiB \u2014 sign out "
                                "of that workspace and sign in again"));
    EXPECT_FALSE(QFile::exists(marker));
  }
  // Any other long value is the system's business.
  const Environment otherLong{{"PATH", "/usr/bin:/bin"}, {"LONG_BUT_FINE", QString(qsizetype{64} << 10, u'x')}};
  EXPECT_TRUE(runShell(QStringLiteral("exit 0"), std::make_shared<CLIProcess>(), {}, otherLong).outcome);
}

TEST(CLIRunnerRun, AMissingProgramFailsToLaunch) {
  auto outcome = QCoro::waitFor(CLIRunner::run(QStringLiteral("/nonexistent/velmora"), {}, kEnvironment,
                                               std::make_shared<CLIProcess>()));
  ASSERT_FALSE(outcome);
  // A path that does not exist is reported as Launch, with the system's reason after the prefix.
  // NotFound is built by hand below to check its wording.
  EXPECT_EQ(outcome.error().kind, CLIRunError::Kind::Launch);
  EXPECT_TRUE(outcome.error().description().startsWith(u"could not start velmora: "));
  EXPECT_EQ(CLIRunError::notFound().description(), QString::fromUtf8("velmora CLI not found \u2014 set its path under Settings"));
}

TEST(CLIRunnerRun, CancelledBeforeTheStartSpawnsNothing) {
  struct Case {
    const char* name;
    // A function rather than a handle, so that each row is cancelled in its own way just before
    // its run.
    std::function<std::shared_ptr<CLIProcess>()> handle;
  };
  const Case cases[] = {
      {"terminated handle",
       [] {
         auto handle = std::make_shared<CLIProcess>();
         handle->terminate();
         return handle;
       }},
      {"fired token",
       [] {
         async::CancelToken token;
         token.cancel();
         return std::make_shared<CLIProcess>(token);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const ShellRun run = runShell(QStringLiteral("touch '%1'").arg(marker), c.handle());
    ASSERT_FALSE(run.outcome);
    EXPECT_EQ(run.outcome.error(), CLIRunError::cancelled());
    EXPECT_EQ(run.outcome.error().description(), u"velmora was not started: the command was cancelled");
    // The script's only act is to create this file, so its absence shows that the shell was not
    // started.
    EXPECT_FALSE(QFile::exists(marker));
  }
}

TEST(CLIRunnerRun, TerminateWhileRunningEndsTheGroupAndCutsTheLines) {
  auto handle = std::make_shared<CLIProcess>();
  QStringList streamed;
  auto task = CLIRunner::run(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"), QStringLiteral("while :; do echo tick >&2; sleep 0.01; done")},
                             kEnvironment, handle, [&](const QString& line) {
                               streamed << line;
                               // Cancels from inside the callback. The loop goes on writing until
                               // the signal lands, yet the list must hold just the first "tick".
                               handle->terminate();
                             });
  const auto outcome = QCoro::waitFor(std::move(task));
  // Cancelling after the start yields a result that carries SIGTERM as its status;
  // CLIRunError::cancelled() is kept for runs that spawned nothing.
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, SIGTERM);
  EXPECT_EQ(streamed, QStringList{"tick"});
  EXPECT_FALSE(handle->isRunning());
}

// Holds a run in flight the way a model does: its lifetime's token cancels the run, and
// every line lands in the holder.
class Holder {
 public:
  // The counter belongs to the test, so it can still be read once the holder is gone.
  explicit Holder(int* calls) : calls_(calls) {}
  // Ending the lifetime fires the token, which terminates the run through its handle.
  ~Holder() { lifetime_.end(); }

  QCoro::Task<> start(QString script) {
    // Taken before the wait, because the holder may be destroyed during it. After resuming, the
    // local `alive` decides whether members may be touched.
    const async::Alive alive = lifetime_.alive();
    auto handle = std::make_shared<CLIProcess>(lifetime_.token());
    auto run = CLIRunner::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, kEnvironment, handle,
                              [this](const QString& line) {
                                ++*calls_;
                                lines_ << line;
                              });
    auto outcome = co_await std::move(run);
    if (!alive) co_return;
    ended_ = true;
  }
  const QStringList& lines() const { return lines_; }

 private:
  async::Lifetime lifetime_;
  int* calls_;
  QStringList lines_;
  bool ended_ = false;
};

TEST(CLIRunnerRun, AHolderDestroyedWhileTheChildWritesGetsNothingMoreAndLeavesNoProcess) {
  int calls = 0;
  auto holder = std::make_unique<Holder>(&calls);
  auto task = holder->start(QStringLiteral("echo $$ >&2; sleep 100 & while :; do echo tick >&2; done"));
  // Waits for 50 lines so that the holder is destroyed in mid-stream. The first of them is the
  // shell's id, which is also its group's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return holder->lines().size() >= 50; }, 20000));
  const pid_t group = holder->lines().first().toInt();
  ASSERT_GT(group, 0);
  holder.reset();
  // Read right after the destruction; the count must stay the same while the group dies and the
  // coroutine finishes.
  const int seen = calls;
  EXPECT_TRUE(QTest::qWaitFor([group] { return ::kill(-group, 0) != 0 && errno == ESRCH; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return task.isReady(); }, 5000));
  EXPECT_EQ(calls, seen);
}

TEST(CLIRunnerRun, ABackgroundProcessHoldingTheOutputCostsTheGracePeriod) {
  QElapsedTimer timer;
  timer.start();
  // The background sleep inherits standard output and keeps the pipe open after the shell has
  // exited. The bounds show that the run waits a while for the pipe to close, but gives up before
  // the 5 seconds are over.
  const ShellRun run = runShell(QStringLiteral("echo before; sleep 5 & exit 0"));
  ASSERT_TRUE(run.outcome);
  EXPECT_EQ(run.outcome->standardOutput, "before\n");
  EXPECT_GE(timer.elapsed(), 1900);
  EXPECT_LT(timer.elapsed(), 4900);
}

}  // namespace
}  // namespace velmora::kit::cli
