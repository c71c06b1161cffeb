// The runner client against the real `velmora jobs` commands, a fake service and fake agents.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/api/testing/printers.hpp"
#include "kit/cli/cli_environment.hpp"
#include "kit/cli/cli_runner.hpp"
#include "kit/runner/agents_report.hpp"
#include "kit/runner/jobs_command.hpp"
#include "kit/runner/runner_activity.hpp"
#include "kit/runner/runner_process.hpp"
#include "support/fake_service.hpp"

namespace velmora::kit::runner {
namespace {

// QStringLiteral needs a literal at compile time, so the build has to define this macro as a
// quoted path.
const QString kFixtures = QStringLiteral(VELMORA_TEST_FIXTURES);

// A home, a PATH folder with the fake agents and the fakes' log; the hand-off environment.
struct Bench {
  // QTemporaryDir deletes its folder when destroyed, so paths taken from it hold just as long as
  // the bench lives.
  QTemporaryDir root;
  velmora::testing::FakeService service;

  Bench() {
    // The folders come first: a link into a missing bin folder could not be made.
    for (const char* folder : {"home", "tmp", "log", "bin"}) QDir(root.path()).mkpath(QString::fromLatin1(folder));
    for (const char* agent : {"claude", "codex"}) {
      QFile::link(kFixtures + QStringLiteral("/agents/") + QLatin1String(agent),
                  root.filePath(QStringLiteral("bin/")) + QLatin1String(agent));
    }
  }

  // insert() keeps entries that are already there, so `extra` can add names such as
  // FAKE_AGENT_REPLY but cannot replace HOME or PATH. As PATH holds the bin folder alone, a search
  // along it meets the linked fakes and not an installed agent.
  cli::Environment environment(const cli::Environment& extra = {}) {
    cli::Environment base{{"HOME", root.filePath("home")},
                     {"TMPDIR", root.filePath("tmp")},
                     {"PATH", root.filePath("bin")},
                     {"FAKE_AGENT_LOG", root.filePath("log")},
                     {"VELMORA_TOKEN_STALE", "must-not-pass"}};
    base.insert(extra.begin(), extra.end());
    // The last check of the job test expects this token as "Bearer tok" at the service.
    const cli::CLITokenHandoff handoff{QStringLiteral("tok"), std::nullopt, {}, std::nullopt};
    return cli::CLIEnvironment::make(base, QString::fromStdString(service.url()), handoff);
  }
};

TEST(RunnerContract, TheAgentsReportOfVelmoraDecodes) {
  Bench bench;
  const cli::Environment environment =
      bench.environment({{"FAKE_CLAUDE_STATUS", R"({"loggedIn":true,"authMethod":"claude.ai","subscriptionType":"max"})"}});
  auto result = QCoro::waitFor(cli::CLIRunner::run(QStringLiteral(VELMORA_BIN), JobsCommand::agents(), environment,
                                              std::make_shared<cli::CLIProcess>()));
  ASSERT_TRUE(result);
  // The command's own error output goes into the failure message, because the exit status alone
  // would not tell what went wrong.
  ASSERT_EQ(result->status, 0) << result->standardError.toStdString();
  const auto report = AgentsReport::parse(result->standardOutput);
  ASSERT_TRUE(report) << result->standardOutput.toStdString();
  const auto claude = report->status(RunnerAgent::Claude);
  ASSERT_TRUE(claude);
  EXPECT_TRUE(claude->found);
  EXPECT_TRUE(claude->summary().startsWith(u"Signed in")) << claude->summary().toStdString();
  // Just the presence of an entry is checked, since this test sets no sign-in status for Codex.
  ASSERT_TRUE(report->status(RunnerAgent::Codex));
}

TEST(RunnerContract, EventLinesOfOneJobFoldIntoTheActivity) {
  Bench bench;
  // The id has to match the result path registered below, which the final checks look up again.
  const nlohmann::json job{{"id", "job-1"}, {"kind", "answer"}, {"agent", "claude"}, {"model", "sonnet"},
                           {"settings", "user"}, {"system", "Be brief."}, {"user", "Hello?"}};
  bench.service.on("GET", "/v1/model-jobs/next", velmora::testing::Reply::json(200, nlohmann::json{{"job", job}}.dump()));
  bench.service.on("POST", "/v1/model-jobs/job-1/result", velmora::testing::Reply::json(200, "{}"));
  QFile reply(bench.root.filePath("reply"));
  ASSERT_TRUE(reply.open(QIODevice::WriteOnly));
  reply.write(R"({"type":"result","subtype":"success","is_error":false,"result":"hi",)"
              R"("usage":{"input_tokens":10,"output_tokens":7}})");
  // Closing flushes the buffered bytes, so the reply is complete on disk before the child starts.
  reply.close();

  RunnerProcess process;
  QStringList lines;
  std::optional<int> status;
  QString message;
  // Both signals are connected before start(), so that neither a line nor the exit can be missed.
  QObject::connect(&process, &RunnerProcess::line, [&lines](const QString& line) { lines << line; });
  QObject::connect(&process, &RunnerProcess::exited, [&](int s, const QString& m) {
    status = s;
    message = m;
  });
  const auto started = process.start(QStringLiteral(VELMORA_BIN), JobsCommand::run(RunnerAgent::Claude, true),
                                     bench.environment({{"FAKE_AGENT_REPLY", reply.fileName()}}));
  ASSERT_TRUE(started);
  // qWaitFor keeps the event loop turning, which lets the signals arrive. The test does not stop
  // the child: the wait ends when the command exits by itself, or fails after 60 s.
  ASSERT_TRUE(QTest::qWaitFor([&] { return status.has_value(); }, 60000));
  EXPECT_EQ(status, 0) << message.toStdString();

  RunnerActivity activity;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The fold runs after the exit, with one time for all events. A line that is not an event fails
  // the test, so the command may print nothing else there.
  for (const QString& line : lines) {
    const auto event = parseRunnerEvent(line);
    ASSERT_TRUE(event) << line.toStdString();
    activity.apply(*event, now);
  }
  EXPECT_EQ(activity.completed, 1) << lines.join(u'\n').toStdString();
  ASSERT_TRUE(activity.lastDone);
  EXPECT_EQ(activity.lastDone->kind, u"answer");
  // The 10 input and 7 output tokens of the reply file.
  EXPECT_EQ(activity.lastDone->tokens, 17);
  EXPECT_EQ(activity.lastError, std::nullopt);
  // Exactly one result was posted, so the job was neither dropped nor reported twice.
  ASSERT_EQ(bench.service.requests("POST", "/v1/model-jobs/job-1/result").size(), 1u);
  EXPECT_EQ(bench.service.requests("GET", "/v1/model-jobs/next").front().header("Authorization"), "Bearer tok");
}

}  // namespace
}  // namespace velmora::kit::runner
