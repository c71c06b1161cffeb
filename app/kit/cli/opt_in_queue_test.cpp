#include "kit/cli/opt_in_queue.hpp"

#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <vector>

namespace velmora::kit::cli {
namespace {

const Environment kEnvironment{{"PATH", "/usr/bin:/bin"}};

TEST(OptInQueueRun, RunsOneAtATimeInTheOrderAsked) {
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("log"));
  OptInQueue queue;
  std::vector<QCoro::Task<std::expected<CLIResult, CLIRunError>>> runs;
  // The first sleeps longest: were they run at once, the log would interleave.
  const char* names[] = {"a", "b", "c"};
  const char* naps[] = {"0.3", "0.1", "0"};
  for (int i = 0; i < 3; ++i) {
    const QString script = QStringLiteral("echo start %1 >> \"$0\"; sleep %2; echo end %1 >> \"$0\"; exit %3")
                               .arg(QString::fromLatin1(names[i]), QString::fromLatin1(naps[i]))
                               .arg(i);
    runs.push_back(queue.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, log}, kEnvironment,
                             std::make_shared<CLIProcess>()));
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
  auto missing = queue.run(QStringLiteral("/nonexistent"), {}, kEnvironment, std::make_shared<CLIProcess>());
  auto next = queue.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")}, kEnvironment,
                        std::make_shared<CLIProcess>());
  EXPECT_FALSE(QCoro::waitFor(std::move(missing)));
  const auto outcome = QCoro::waitFor(std::move(next));
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->succeeded());
}

}  // namespace
}  // namespace velmora::kit::cli
