#include "kit/runner/runner_process.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <signal.h>
#include <thread>

#include <QFile>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::runner {
namespace {

const cli::Environment kEnvironment{{"PATH", "/usr/bin:/bin"}};

// Collects the callbacks, which arrive on helper threads.
struct Recorder {
  std::mutex lock;
  std::condition_variable ended;
  QStringList lines;
  int exits = 0;
  std::int32_t status = -1;
  std::optional<QString> message;

  RunnerProcess::LineCallback onLine() {
    return [this](const QString& line) {
      const std::lock_guard guard(lock);
      lines << line;
    };
  }
  RunnerProcess::ExitCallback onExit() {
    return [this](std::int32_t s, const std::optional<QString>& m) {
      const std::lock_guard guard(lock);
      ++exits;
      status = s;
      message = m;
      ended.notify_all();
    };
  }
  // The first line, once it has come.
  std::optional<QString> waitForLine() {
    std::unique_lock guard(lock);
    for (int i = 0; i < 2000 && lines.isEmpty(); ++i) {
      guard.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      guard.lock();
    }
    if (lines.isEmpty()) return std::nullopt;
    return lines.first();
  }
  bool waitForExit() {
    std::unique_lock guard(lock);
    return ended.wait_for(guard, std::chrono::seconds(20), [this] { return exits > 0; });
  }
};

std::expected<void, cli::CLIRunError> startShell(RunnerProcess& process, Recorder& recorder, const QString& script) {
  return process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, kEnvironment, recorder.onLine(),
                       recorder.onExit());
}

TEST(RunnerProcessStart, StreamsLinesThenExitsWithTheLastErrorLine) {
  RunnerProcess process;
  Recorder recorder;
  ASSERT_TRUE(startShell(process, recorder,
                         QStringLiteral("printf 'a\\r\\n\\ncaf\\303'; sleep 0.2; printf '\\251\\nb'; "
                                        "printf 'one\\n{\"error\":\"two Bearer abcdefgh12345678\"}\\n' >&2; exit 4")));
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.lines, (QStringList{"a\r", "", QString::fromUtf8("caf\u00e9"), "b"}));
  EXPECT_EQ(recorder.status, 4);
  ASSERT_TRUE(recorder.message);
  EXPECT_TRUE(recorder.message->startsWith(u"two Bearer "));
  EXPECT_FALSE(recorder.message->contains(u"abcdefgh12345678"));
}

TEST(RunnerProcessStart, AnErrorLineSplitAcrossReadsIsDecodedAndScrubbedWhole) {
  RunnerProcess process;
  Recorder recorder;
  // Split inside "é" and between "Bearer " and the token, each piece its own read.
  ASSERT_TRUE(startShell(process, recorder,
                         QStringLiteral("printf 'error: caf\\303' >&2; sleep 0.2; printf '\\251 Bearer ' >&2; sleep 0.2; "
                                        "printf 'abcdefgh12345678\\n' >&2; exit 3")));
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.message, QString::fromUtf8("caf\u00e9 Bearer \u2022\u2022\u2022"));
}

TEST(RunnerProcessStart, NoErrorOutputMeansNoMessage) {
  RunnerProcess process;
  Recorder recorder;
  ASSERT_TRUE(startShell(process, recorder, QStringLiteral("printf '\\n\\n' >&2; exit 0")));
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.message, std::nullopt);
  EXPECT_EQ(recorder.exits, 1);
}

TEST(RunnerProcessStart, RefusesAnUnsafeCommandWithoutStarting) {
  RunnerProcess process;
  Recorder recorder;
  const auto refused = process.start(QStringLiteral("/bin/sh"), {QStringLiteral("--sandbox"), QStringLiteral("danger-full-access")},
                                     kEnvironment, recorder.onLine(), recorder.onExit());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().description(), u"could not start velmora: refusing an unsafe runner command");
  EXPECT_FALSE(process.isRunning());
}

TEST(RunnerProcessStart, AProgramThatCannotStartCallsNothing) {
  RunnerProcess process;
  Recorder recorder;
  const auto failed = process.start(QStringLiteral("/nonexistent"), {}, kEnvironment, recorder.onLine(), recorder.onExit());
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().description().startsWith(u"could not start velmora: "));
  EXPECT_EQ(recorder.exits, 0);
}

TEST(RunnerProcessStop, BeforeTheStartEndsTheChildOnceStarted) {
  RunnerProcess process;
  Recorder recorder;
  process.stop();
  ASSERT_TRUE(startShell(process, recorder, QStringLiteral("sleep 30")));
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.status, SIGTERM);
  process.stop();
  EXPECT_EQ(recorder.exits, 1);
}

TEST(RunnerProcessStop, WhileRunningSendsTerm) {
  RunnerProcess process;
  Recorder recorder;
  ASSERT_TRUE(startShell(process, recorder, QStringLiteral("echo up; exec sleep 30")));
  EXPECT_TRUE(process.isRunning());
  process.stop();
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.status, SIGTERM);
  EXPECT_FALSE(process.isRunning());
}

TEST(RunnerProcessStart, DropsAnOutputLineOverOneMebibyte) {
  RunnerProcess process;
  Recorder recorder;
  ASSERT_TRUE(startShell(process, recorder,
                         QStringLiteral("head -c 1048577 /dev/zero | tr '\\0' a; printf '\\nok\\n'; "
                                        "head -c 1048576 /dev/zero | tr '\\0' b")));
  ASSERT_TRUE(recorder.waitForExit());
  ASSERT_EQ(recorder.lines.size(), 2);
  EXPECT_EQ(recorder.lines.first(), u"ok");
  EXPECT_EQ(recorder.lines.last().size(), 1048576);
}

// Alive unless gone or a zombie waiting for a parent that is no longer ours.
bool isAlive(const QString& pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  return close < 0 || text.mid(close + 2, 1) != "Z";
}

TEST(RunnerProcessStop, EndsWhatTheChildStartedToo) {
  RunnerProcess process;
  Recorder recorder;
  ASSERT_TRUE(startShell(process, recorder, QStringLiteral("sleep 100 & echo $!; wait")));
  const auto grandchild = recorder.waitForLine();
  ASSERT_TRUE(grandchild);
  EXPECT_TRUE(isAlive(*grandchild));
  process.stop();
  ASSERT_TRUE(recorder.waitForExit());
  EXPECT_EQ(recorder.status, SIGTERM);
  for (int i = 0; i < 500 && isAlive(*grandchild); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(isAlive(*grandchild));
}

}  // namespace
}  // namespace velmora::kit::runner
