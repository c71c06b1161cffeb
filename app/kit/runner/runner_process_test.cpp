/*
 * Drives RunnerProcess with real shell scripts and checks what its signals bring. As a rule a test
 * builds the process, attaches a Recorder, starts a script and spins the event loop until a line
 * or the exit has arrived, because the signals come queued. Scripts sleep briefly to force
 * separate reads, and echo a line to show that they are ready to be stopped. Two tests also ask
 * the system whether processes are left behind.
 */
#include "kit/runner/runner_process.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <signal.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::runner {
namespace {

const cli::Environment kEnvironment{{"PATH", "/usr/bin:/bin"}};

// What the signals brought, and on which thread.
struct Recorder {
  // Receiver of both connections: when it is destroyed with the Recorder, Qt drops them, so no
  // lambda runs on a dead `this`. Its thread is also the one deliveries are expected on.
  QObject context;
  QStringList lines;
  int exits = 0;
  int status = -1;
  QString message;
  bool offThread = false;

  explicit Recorder(RunnerProcess& process) {
    QObject::connect(&process, &RunnerProcess::line, &context, [this](const QString& line) {
      // Sticky, so a single delivery on the wrong thread is enough to fail the check at the end.
      offThread = offThread || QThread::currentThread() != context.thread();
      lines << line;
    });
    // Takes two of the signal's three arguments, so an exit status and a signal's number both land
    // in `status`.
    QObject::connect(&process, &RunnerProcess::exited, &context, [this](int s, const QString& m) {
      offThread = offThread || QThread::currentThread() != context.thread();
      ++exits;
      status = s;
      message = m;
    });
  }
  bool waitForLines(int count) {
    // At least `count`, since several lines may arrive in one turn of the event loop; false after
    // 20 seconds.
    return QTest::qWaitFor([&] { return lines.size() >= count; }, 20000);
  }
  bool waitForExit() {
    return QTest::qWaitFor([&] { return exits > 0; }, 20000);
  }
};

std::expected<void, cli::CLIRunError> startShell(RunnerProcess& process, const QString& script) {
  return process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, kEnvironment);
}

// True once no process is left in the group: ESRCH also means the leader was reaped.
bool groupGone(pid_t group) {
  // Signal 0 delivers nothing and only asks whether the target exists; the minus sign addresses
  // the whole group.
  return QTest::qWaitFor([group] { return ::kill(-group, 0) != 0 && errno == ESRCH; }, 5000);
}

TEST(RunnerProcessStart, StreamsLinesThenExitsWithTheLastErrorLineOnTheOwnersThread) {
  RunnerProcess process;
  Recorder recorder(process);
  // The two bytes of é, octal 303 and 251, are written 0.2 s apart, so an incomplete character has
  // to be held over to the next read. The carriage return stays in its line, the empty line
  // counts, and the unterminated b is flushed at the end.
  ASSERT_TRUE(startShell(process,
                         QStringLiteral("printf 'a\\r\\n\\ncaf\\303'; sleep 0.2; printf '\\251\\nb'; "
                                        "printf 'one\\n{\"error\":\"two Bearer abcdefgh12345678\"}\\n' >&2; exit 4")));
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.lines, (QStringList{"a\r", "", QString::fromUtf8("caf\u00e9"), "b"}));
  EXPECT_EQ(recorder.status, 4);
  // The error text is taken out of the JSON object on the last line, and the token inside it is
  // masked.
  EXPECT_TRUE(recorder.message.startsWith(u"two Bearer "));
  EXPECT_FALSE(recorder.message.contains(u"abcdefgh12345678"));
  EXPECT_FALSE(recorder.offThread);
  EXPECT_FALSE(process.isRunning());
}

TEST(RunnerProcessStart, AnErrorLineSplitAcrossReadsIsDecodedAndScrubbedWhole) {
  RunnerProcess process;
  Recorder recorder(process);
  // Split inside "é" and between "Bearer " and the token, each piece its own read.
  ASSERT_TRUE(startShell(process,
                         QStringLiteral("printf 'error: caf\\303' >&2; sleep 0.2; printf '\\251 Bearer ' >&2; sleep 0.2; "
                                        "printf 'abcdefgh12345678\\n' >&2; exit 3")));
  ASSERT_TRUE(recorder.waitForExit());
  // The leading "error: " is gone from the message as well, and the masked token keeps its Bearer
  // prefix.
  EXPECT_EQ(recorder.message, QString::fromUtf8("caf\u00e9 Bearer \u2022\u2022\u2022"));
}

TEST(RunnerProcessStart, NoErrorOutputMeansNoMessage) {
  RunnerProcess process;
  Recorder recorder(process);
  ASSERT_TRUE(startShell(process, QStringLiteral("printf '\\n\\n' >&2; exit 0")));
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.message, QString());
  // Spins on after the first exit so that a second one, if queued, would be counted.
  QTest::qWait(50);
  EXPECT_EQ(recorder.exits, 1);
}

TEST(RunnerProcessStart, RefusesWithoutStarting) {
  struct Case {
    const char* name;
    QString program;
    QStringList arguments;
    bool stopFirst;
    const char* description;
  };
  const Case cases[] = {
      {"unsafe arguments", QStringLiteral("/bin/sh"), {QStringLiteral("--sandbox"), QStringLiteral("danger-full-access")},
       false, "could not start velmora: refusing an unsafe runner command"},
      {"missing program", QStringLiteral("/nonexistent"), {}, false, "could not start velmora: No such file or directory"},
      {"stopped before the start", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")}, true,
       "velmora was not started: the command was cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunnerProcess process;
    Recorder recorder(process);
    if (c.stopFirst) process.stop();
    const auto refused = process.start(c.program, c.arguments, kEnvironment);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), QString::fromUtf8(c.description));
    EXPECT_FALSE(process.isRunning());
    // A refusal is reported by the return value alone; a queued exited() would show up during this
    // wait.
    QTest::qWait(50);
    EXPECT_EQ(recorder.exits, 0);
  }
}

TEST(RunnerProcessStart, OneInstanceRunsOneChild) {
  RunnerProcess process;
  Recorder recorder(process);
  ASSERT_TRUE(startShell(process, QStringLiteral("exit 0")));
  // Refused while the first child is held, and again below once it has exited: ending the child
  // does not free the object for reuse.
  EXPECT_FALSE(startShell(process, QStringLiteral("exit 0")));
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_FALSE(startShell(process, QStringLiteral("exit 0")));
}

TEST(RunnerProcessStart, DropsAnOutputLineOverOneMebibyte) {
  RunnerProcess process;
  Recorder recorder(process);
  // The cap is 1 << 20 = 1048576. The a line is one longer and vanishes whole, ok behind it is
  // untouched, and the b line of exactly the cap is kept although no newline ends it.
  ASSERT_TRUE(startShell(process, QStringLiteral("head -c 1048577 /dev/zero | tr '\\0' a; printf '\\nok\\n'; "
                                                 "head -c 1048576 /dev/zero | tr '\\0' b")));
  ASSERT_TRUE(recorder.waitForExit());
  ASSERT_EQ(recorder.lines.size(), 2);
  EXPECT_EQ(recorder.lines.first(), u"ok");
  EXPECT_EQ(recorder.lines.last().size(), 1048576);
}

TEST(RunnerProcessStop, WhileRunningSendsTerm) {
  RunnerProcess process;
  Recorder recorder(process);
  ASSERT_TRUE(startShell(process, QStringLiteral("echo up; exec sleep 30")));
  // Proves that the script is running before stop() is called, so the test covers a live child and
  // not one still starting up.
  ASSERT_TRUE(recorder.waitForLines(1));
  EXPECT_TRUE(process.isRunning());
  process.stop();
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.status, SIGTERM);
  EXPECT_FALSE(process.isRunning());
  process.stop();  // after the end: nothing happens
}

TEST(RunnerProcessStop, KillsAChildThatIgnoresTermAfterTheGrace) {
  RunnerProcess process(std::chrono::milliseconds(200));
  Recorder recorder(process);
  // The trap is set before the echo, so once the line has arrived TERM is already ignored. Without
  // that wait the first signal could end the shell, and the status would be SIGTERM.
  ASSERT_TRUE(startShell(process, QStringLiteral("trap '' TERM; echo up; while :; do sleep 0.05; done")));
  ASSERT_TRUE(recorder.waitForLines(1));
  process.stop();
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.status, SIGKILL);
}

// Alive unless gone or a zombie waiting for a parent that is no longer ours.
bool isAlive(const QString& pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  // The program name stands in parentheses and may itself contain one, so the last is searched
  // for. In "42 (sleep) Z 1" it is at index 9, and the state letter follows two further on, at 11.
  const qsizetype close = text.lastIndexOf(')');
  return close < 0 || text.mid(close + 2, 1) != "Z";
}

TEST(RunnerProcessStop, EndsWhatTheChildStartedToo) {
  RunnerProcess process;
  Recorder recorder(process);
  // $! is the background sleep's process id, printed so that the test can follow it after the
  // shell has gone; wait keeps the shell running until it is stopped.
  ASSERT_TRUE(startShell(process, QStringLiteral("sleep 100 & echo $!; wait")));
  ASSERT_TRUE(recorder.waitForLines(1));
  const QString grandchild = recorder.lines.first();
  EXPECT_TRUE(isAlive(grandchild));
  process.stop();
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.status, SIGTERM);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !isAlive(grandchild); }, 5000));
}

TEST(RunnerProcessLifetime, DestroyedWhileTheChildWritesNothingComesAndNothingIsLeft) {
  auto process = std::make_unique<RunnerProcess>();
  Recorder recorder(*process);
  // The leader's id is its group's; a grandchild keeps the group busy too.
  ASSERT_TRUE(startShell(*process, QStringLiteral("echo $$; sleep 100 & while :; do echo tick; echo err >&2; done")));
  ASSERT_TRUE(recorder.waitForLines(50));
  const pid_t group = recorder.lines.first().toInt();
  ASSERT_GT(group, 0);
  process.reset();
  // Counted after the destructor has returned, so any later growth would be a signal from a
  // destroyed object.
  const qsizetype seen = recorder.lines.size();
  QTest::qWait(100);
  EXPECT_EQ(recorder.lines.size(), seen);
  EXPECT_EQ(recorder.exits, 0);
  EXPECT_TRUE(groupGone(group));
}

TEST(RunnerProcessLifetime, AReceiverThatDeletesTheProcessStopsTheRestOfTheBatch) {
  auto* process = new RunnerProcess();
  int lines = 0;
  QObject context;
  QObject::connect(process, &RunnerProcess::line, &context, [&](const QString&) {
    ++lines;
    delete process;
  });
  // The three lines are written together and can arrive as one batch; a loop that went on after
  // the delete would count past 1 or touch freed memory.
  ASSERT_TRUE(startShell(*process, QStringLiteral("printf 'a\\nb\\nc\\n'; exec sleep 30")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lines > 0; }, 20000));
  QTest::qWait(100);
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace velmora::kit::runner
