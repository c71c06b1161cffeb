// The runner model with the real program, the fake service and the fake agents: a job is
// claimed and answered, the route is registered and removed, and switching off leaves no
// agent behind.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/network_transport.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/events/app_events.hpp"
#include "kit/runner/model_runner_workspaces.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/runner/testing/runner_doubles.hpp"
#include "support/fake_service.hpp"

namespace velmora::kit::runner {
namespace {

const QString kRunnerSystemFixtures = QStringLiteral(VELMORA_TEST_FIXTURES);

// The fixture's claude, made to hang (with a grandchild) once the test asks for it.
constexpr char kAgent[] = R"(#!/bin/sh
[ -e "$FAKE_AGENT_LOG/hang" ] && export FAKE_AGENT_MODE=hang
echo $$ > "$FAKE_AGENT_LOG/agent"
exec "$FAKE_AGENT_REAL" "$@"
)";

// Reads a process id as the agent script's `echo` writes it, with a newline after it. There is
// none when the file cannot be opened.
std::optional<pid_t> pidIn(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return static_cast<pid_t>(file.readAll().trimmed().toInt());
}

TEST(RunnerSystem, AJobIsAnsweredAndSwitchingOffRemovesTheRouteAndLeavesNoAgent) {
  QTemporaryDir root;
  for (const char* folder : {"home", "tmp", "log", "bin"}) QDir(root.path()).mkpath(QString::fromLatin1(folder));
  QFile agent(root.filePath(QStringLiteral("bin/claude")));
  ASSERT_TRUE(agent.open(QIODevice::WriteOnly));
  agent.write(kAgent);
  agent.close();
  // Without the execute permission the child could not start the script. It is closed before that,
  // so its whole text is on disk.
  agent.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // What the agent answers: 10 input and 7 output tokens, which make the 17 expected of the
  // finished job.
  QFile reply(root.filePath(QStringLiteral("reply")));
  ASSERT_TRUE(reply.open(QIODevice::WriteOnly));
  reply.write(R"({"type":"result","subtype":"success","is_error":false,"result":"hi",)"
              R"("usage":{"input_tokens":10,"output_tokens":7}})");
  reply.close();

  velmora::testing::FakeService service;
  const auto job = [](const char* id) {
    return nlohmann::json{{"job", {{"id", id}, {"kind", "answer"}, {"agent", "claude"}, {"model", "sonnet"},
                                   {"settings", "user"}, {"system", "Be brief."}, {"user", "Hello?"}}}}
        .dump();
  };
  using velmora::testing::Reply;
  // One job and then 204, an empty queue, so the runner has a single job to answer in the first
  // half of the test.
  service.on("GET", "/v1/model-jobs/next", std::vector<Reply>{Reply::json(200, job("job-1")), Reply::json(204, "")});
  service.on("POST", "/v1/model-jobs/job-1/result", Reply::json(200, "{}"));
  service.on("POST", "/v1/model-jobs/job-2/result", Reply::json(200, "{}"));
  service.on("PUT", "/v1/models/mine/main",
             Reply::json(200, R"({"role":"main","kind":"local_runner","agent":"claude","model":"sonnet"})"));
  service.on("DELETE", "/v1/models/mine/main", Reply::json(204, ""));
  const QUrl server(QString::fromStdString(service.url()));

  kit::testing::WorkspaceRig workspace;
  workspace.host.server = server;
  workspace.markCLIChecked();
  // This saved token has to reach the server by two paths: the child's polling for jobs and the
  // app's own PUT. Both are checked for "Bearer tok".
  workspace.save(QStringLiteral("w1"), QStringLiteral("One"), QStringLiteral("tok"), true);
  workspace.setDefault(QStringLiteral("w1"), false);
  accounts::WorkspaceModelOptions options;
  options.network = std::make_shared<api::NetworkTransport>();
  // The child's base environment. Home and temporary files stay inside `root`, and `bin` leads the
  // PATH so that "claude" finds the script written above. That script reads FAKE_AGENT_LOG for its
  // flag and pid files and FAKE_AGENT_REAL for the program it becomes.
  const cli::Environment base{{"HOME", root.filePath("home")},
                              {"TMPDIR", root.filePath("tmp")},
                              {"PATH", root.filePath("bin") + QStringLiteral(":/usr/bin:/bin")},
                              {"FAKE_AGENT_LOG", root.filePath("log")},
                              {"FAKE_AGENT_REAL", kRunnerSystemFixtures + QStringLiteral("/agents/claude")},
                              {"FAKE_AGENT_REPLY", reply.fileName()}};
  ModelRunnerWorkspaces accounts(workspace.make(std::move(options)), [base] { return base; });

  kit::testing::FakeRunnerHost host;
  host.path = QStringLiteral(VELMORA_BIN);
  host.server = server;
  events::AppEvents events;
  QSettings settings(root.filePath(QStringLiteral("app.conf")), QSettings::IniFormat);
  auto model = std::make_unique<RunnerModel>(host, accounts, events, settings);

  model->setEnabled(true);
  // A minute, because real processes have to start, fetch the job and post its result. On a
  // timeout the runner's last error is printed.
  ASSERT_TRUE(testing::waitUntil([&] { return model->activity().completed == 1; }, std::chrono::seconds(60)))
      << model->activity().lastError.value_or(QString());
  EXPECT_TRUE(model->running());
  EXPECT_EQ(model->activity().lastDone->tokens, 17);
  ASSERT_EQ(service.requests("POST", "/v1/model-jobs/job-1/result").size(), 1u);
  EXPECT_EQ(service.requests("GET", "/v1/model-jobs/next").front().header("Authorization"), "Bearer tok");
  // The job and the route advance independently, so a finished job does not mean that the PUT has
  // been answered.
  ASSERT_TRUE(testing::waitUntil([&] { return !model->routeBusy(); }));
  const auto put = service.requests("PUT", "/v1/models/mine/main");
  ASSERT_EQ(put.size(), 1u);
  EXPECT_EQ(put.front().header("Authorization"), "Bearer tok");
  EXPECT_EQ(nlohmann::json::parse(put.front().body).at("agent"), "claude");
  EXPECT_EQ(model->recordedRoute(), (RecordedRoute{QStringLiteral("w1"), server.toString()}));

  // A second job whose agent hangs, then the switch goes off while it works.
  QFile(root.filePath(QStringLiteral("log/hang"))).open(QIODevice::WriteOnly);
  service.on("GET", "/v1/model-jobs/next", std::vector<Reply>{Reply::json(200, job("job-2")), Reply::json(204, "")});
  ASSERT_TRUE(testing::waitUntil([&] { return model->activity().current.has_value(); }, std::chrono::seconds(60)));
  EXPECT_EQ(model->activity().current->job, u"job-2");
  // Once the grandchild's file exists the agent is running. The script overwrites `log/agent` at
  // each start, so it now holds the pid for job-2, and `exec` keeps that pid for the real agent.
  ASSERT_TRUE(testing::waitUntil([&] { return QFile::exists(root.filePath(QStringLiteral("log/grandchild"))); }));
  const auto agentPid = pidIn(root.filePath(QStringLiteral("log/agent")));
  const auto grandchild = pidIn(root.filePath(QStringLiteral("log/grandchild")));
  ASSERT_TRUE(agentPid && grandchild);

  model->setEnabled(false);
  // Checked before the event loop runs again: the runner counts as stopped as soon as the switch
  // is off, while the removal of the route still needs a request and its answer.
  EXPECT_FALSE(model->running());
  ASSERT_TRUE(testing::waitUntil([&] { return !model->routeBusy(); }));
  EXPECT_EQ(service.requests("DELETE", "/v1/models/mine/main").size(), 1u);
  EXPECT_EQ(model->recordedRoute(), std::nullopt);
  EXPECT_EQ(model->server(), std::nullopt);
  // Both are checked, since ending the agent alone would leave the process it started running.
  EXPECT_TRUE(testing::processGone(*agentPid));
  EXPECT_TRUE(testing::processGone(*grandchild));
  EXPECT_EQ(model->keeper(), RunnerModel::Keeper::Off);
  model.reset();
}

}  // namespace
}  // namespace velmora::kit::runner
