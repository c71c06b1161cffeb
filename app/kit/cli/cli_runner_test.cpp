#include "kit/cli/cli_runner.hpp"

#include <QDir>
#include <QElapsedTimer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <mutex>
#include <signal.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::cli {
namespace {

const Environment kEnvironment{{"PATH", "/usr/bin:/bin"}};

struct ShellRun {
  std::expected<CLIResult, CLIRunError> outcome;
  QStringList streamed;
};

ShellRun runShell(const QString& script, std::shared_ptr<CLIProcess> handle = std::make_shared<CLIProcess>()) {
  auto lines = std::make_shared<std::pair<std::mutex, QStringList>>();
  auto task = CLIRunner::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, kEnvironment, handle,
                             [lines](const QString& line) {
                               const std::lock_guard guard(lines->first);
                               lines->second << line;
                             });
  auto outcome = QCoro::waitFor(std::move(task));
  const std::lock_guard guard(lines->first);
  return ShellRun{std::move(outcome), lines->second};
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
  const ShellRun run = runShell(QStringLiteral("printf 'out\\n{\"a\":1}'; printf 'a\\nb' >&2; exit 3"));
  ASSERT_TRUE(run.outcome);
  EXPECT_EQ(run.outcome->status, 3);
  EXPECT_EQ(run.outcome->standardOutput, "out\n{\"a\":1}");
  EXPECT_EQ(run.outcome->standardError, u"a\nb");
  EXPECT_EQ(run.streamed, (QStringList{"a", "b"}));
}

TEST(CLIRunnerRun, ErrorLinesKeepCarriageReturnsAndEmptyLines) {
  const ShellRun run = runShell(QStringLiteral("printf 'x\\r\\n\\n' >&2"));
  ASSERT_TRUE(run.outcome);
  EXPECT_EQ(run.streamed, (QStringList{"x\r", ""}));
}

TEST(CLIRunnerRun, TheChildGetsOnlyTheGivenEnvironmentAndTheHomeFolder) {
  ::setenv("VELMORA_KIT_TEST_LEAK", "1", 1);
  const ShellRun run = runShell(QStringLiteral("printf '%s|%s|%s' \"$PATH\" \"${VELMORA_KIT_TEST_LEAK-unset}\" \"$PWD\"; cat"));
  ::unsetenv("VELMORA_KIT_TEST_LEAK");
  ASSERT_TRUE(run.outcome);
  EXPECT_EQ(QString::fromUtf8(run.outcome->standardOutput), QStringLiteral("/usr/bin:/bin|unset|") + QDir::homePath());
}

TEST(CLIRunnerRun, AMissingProgramFailsToLaunch) {
  auto outcome = QCoro::waitFor(CLIRunner::run(QStringLiteral("/nonexistent/velmora"), {}, kEnvironment,
                                               std::make_shared<CLIProcess>()));
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind, CLIRunError::Kind::Launch);
  EXPECT_TRUE(outcome.error().description().startsWith(u"could not start velmora: "));
  EXPECT_EQ(CLIRunError::notFound().description(), QString::fromUtf8("velmora CLI not found \u2014 set its path under Settings"));
}

TEST(CLIRunnerRun, TerminateBeforeTheStartStopsTheChildAtOnce) {
  auto handle = std::make_shared<CLIProcess>();
  handle->terminate();
  const ShellRun run = runShell(QStringLiteral("sleep 30"), handle);
  ASSERT_TRUE(run.outcome);
  EXPECT_EQ(run.outcome->status, SIGTERM);
  handle->terminate();  // after the end: nothing happens
}

TEST(CLIRunnerRun, ABackgroundProcessHoldingTheOutputCostsTheGracePeriod) {
  QElapsedTimer timer;
  timer.start();
  const ShellRun run = runShell(QStringLiteral("echo before; sleep 5 & exit 0"));
  ASSERT_TRUE(run.outcome);
  EXPECT_EQ(run.outcome->standardOutput, "before\n");
  EXPECT_GE(timer.elapsed(), 1900);
  EXPECT_LT(timer.elapsed(), 4900);
}

}  // namespace
}  // namespace velmora::kit::cli
