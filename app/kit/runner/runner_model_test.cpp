// The process-keeping half of the runner model, with a stand-in `velmora` script whose
// every run the test ends, an injected clock and sleeps that end when the test says.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/events/app_events.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/runner/testing/runner_doubles.hpp"

namespace velmora::kit::runner {
namespace {

using namespace std::chrono_literals;

// Counts its runs; says it started; ends when the test writes exit.<run> (and stderr.<run>).
// A SIGTERM makes it print one more event before it ends.
constexpr char kScript[] = R"(#!/bin/sh
dir=$(dirname "$0")
n=$(( $(cat "$dir/runs" 2>/dev/null || echo 0) + 1 ))
echo $n > "$dir/runs"
echo "$$" > "$dir/pid.$n"
echo "$* $VELMORA_TOKEN" > "$dir/args.$n"
echo "$VELMORA_PARENT_PID" > "$dir/parent.$n"
trap 'echo "{\"event\":\"claimed\",\"job\":\"late\",\"kind\":\"answer\"}"; exit 0' TERM
echo '{"event":"started","agents":["claude"]}'
while [ ! -e "$dir/exit.$n" ]; do sleep 0.02; done
[ -e "$dir/stderr.$n" ] && cat "$dir/stderr.$n" >&2
exit $(cat "$dir/exit.$n")
)";

// The temporary folder is how test and script talk: the script writes `runs`, `pid.n`, `args.n`
// and `parent.n`, and the test answers with `exit.n` and `stderr.n`. Member order matters, for
// `bin` and `settings` need `folder` and `workspaces` needs `transport`; `model` comes last
// because it refers to the others and has to go before them.
struct KeeperBench {
  QTemporaryDir folder;
  QString bin = folder.filePath(QStringLiteral("bin"));
  QSettings settings{folder.filePath(QStringLiteral("VelmoraBar.conf")), QSettings::IniFormat};
  std::shared_ptr<testing::ScriptedTransport> transport = std::make_shared<testing::ScriptedTransport>();
  testing::FakeRunnerHost host;
  testing::FakeRunnerWorkspaces workspaces{transport};
  events::AppEvents events;
  testing::ManualSleeps sleeps;
  // Stands still until a test moves it, so run lengths come from the test and not from the speed
  // of the machine.
  QDateTime clock = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  std::unique_ptr<RunnerModel> model;

  // One workspace, w1, signed in with the token t1. The PATH is there for the script, which calls
  // `cat`, `dirname` and `sleep` by name.
  KeeperBench() {
    QDir().mkpath(bin);
    host.path = writeScript(bin);
    workspaces.tokens[QStringLiteral("w1")] = QStringLiteral("t1");
    workspaces.defaultWorkspace = QStringLiteral("w1");
    workspaces.baseEnvironment = {{"PATH", "/usr/bin:/bin"}};
    transport->on("PUT", QStringLiteral("/v1/models/mine/main"),
                  {testing::Scripted::json(200, R"({"role":"main","agent":"claude","model":"sonnet"})")});
  }
  // Quits first so that no released run is followed by a new one, then gives the runs counted in
  // `bin` their exit files, since a script still looping would wait for its file for good.
  ~KeeperBench() {
    if (model) model->quit();
    for (int n = 1; n <= runs(); ++n) release(n, 0);
    model.reset();
    testing::drainEvents();
  }
  // Static, so a test can put a second program in another folder; the script keeps its files
  // beside itself, so each copy has its own count. The file is closed before it is run because
  // Linux refuses to execute a file open for writing.
  static QString writeScript(const QString& folder) {
    const QString path = folder + QStringLiteral("/velmora");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kScript);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  // The switch goes into the settings before the model is built, because the constructor reads it
  // and starts the runner. A test that wants other stored keys sets them before this call.
  RunnerModel& make(bool enabled = true) {
    settings.setValue(QLatin1String(RunnerModel::enabledKey), enabled);
    RunnerModelConfig config;
    config.now = [this] { return clock; };
    config.sleep = sleeps.sleeper();
    model = std::make_unique<RunnerModel>(host, workspaces, events, settings, config);
    return *model;
  }
  QString file(const QString& name) const { return bin + u'/' + name; }
  // A missing or still empty file counts as 0, so a poll before the first run, or just as the
  // script rewrites the count, reads low and is repeated.
  int runs() const {
    QFile file(bin + QStringLiteral("/runs"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
  }
  // The run has started and said so.
  bool started(int n) {
    // The script writes `runs` before its other files, its trap and its `started` event, so the
    // count alone would come too early; the model has to report the run too.
    return testing::waitUntil([&] { return runs() >= n && model->running() && model->keeper() == RunnerModel::Keeper::Running; });
  }
  QString args(int n) const { return read(QStringLiteral("args.%1").arg(n)); }
  // The process the run was told to end with.
  QString parent(int n) const { return read(QStringLiteral("parent.%1").arg(n)); }
  // Empty when the file is missing. Trimming removes the newline of `echo` and also the space that
  // `args.n` ends with when the token is empty.
  QString read(const QString& name) const {
    QFile file(bin + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().trimmed()) : QString();
  }
  // The script looks for `stderr.n` once, right after it sees `exit.n`, so the error text has to
  // be written and closed first.
  void release(int n, int status, const QByteArray& standardError = {}) {
    if (!standardError.isEmpty()) {
      QFile err(bin + QStringLiteral("/stderr.%1").arg(n));
      EXPECT_TRUE(err.open(QIODevice::WriteOnly));
      err.write(standardError);
    }
    // QSaveFile renames the finished file into place on commit. With a plain file the script could
    // see `exit.n` while it is still empty and leave with a status other than the one asked for.
    QSaveFile exit(bin + QStringLiteral("/exit.%1").arg(n));
    EXPECT_TRUE(exit.open(QIODevice::WriteOnly));
    exit.write(QByteArray::number(status));
    exit.commit();
  }
  bool processGone(int n) const {
    QFile file(bin + QStringLiteral("/pid.%1").arg(n));
    if (!file.open(QIODevice::ReadOnly)) return false;
    return testing::processGone(file.readAll().trimmed().toInt());
  }
};

// Cuts off the part below a second: 5999 ms gives 5.
std::int64_t seconds(std::chrono::milliseconds delay) {
  return std::chrono::duration_cast<std::chrono::seconds>(delay).count();
}

// Agent names are matched exactly: `Codex` and `gemini` both fall back to Claude. A missing model
// takes the agent's default, while a stored one is kept as it is, even when it is empty or the
// agent stored with it is unknown.
TEST(RunnerKeeperSettings, AgentModelAndSwitchAreReadAsStored) {
  struct Case {
    std::optional<QString> agent;
    std::optional<QString> model;
    RunnerAgent expectedAgent;
    QString expectedModel;
  };
  const Case cases[] = {
      {QStringLiteral("codex"), std::nullopt, RunnerAgent::Codex, QStringLiteral("gpt-5.6-sol")},
      {QStringLiteral("Codex"), std::nullopt, RunnerAgent::Claude, QStringLiteral("sonnet")},
      {QStringLiteral("gemini"), QStringLiteral("opus"), RunnerAgent::Claude, QStringLiteral("opus")},
      {std::nullopt, QString(), RunnerAgent::Claude, QString()},  // the program's own default
      {QStringLiteral("codex"), QStringLiteral("my-model"), RunnerAgent::Codex, QStringLiteral("my-model")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.agent.value_or(QStringLiteral("<none>")).toStdString());
    KeeperBench bench;
    if (c.agent) bench.settings.setValue(QLatin1String(RunnerModel::agentKey), *c.agent);
    if (c.model) bench.settings.setValue(QLatin1String(RunnerModel::modelKey), *c.model);
    RunnerModel& model = bench.make(false);
    EXPECT_EQ(model.agent(), c.expectedAgent);
    EXPECT_EQ(model.model(), c.expectedModel);
    EXPECT_FALSE(model.enabled());
  }
}

TEST(RunnerKeeperSettings, ASwitchLeftOnStartsTheRunnerAtLaunchWithTheDefaultWorkspacesToken) {
  KeeperBench bench;
  bench.make();
  ASSERT_TRUE(bench.started(1));
  // The script appends VELMORA_TOKEN to its arguments, so the closing t1 came through the
  // environment, not the command line.
  EXPECT_EQ(bench.args(1), u"--json jobs run --agent claude t1");
  // A runner outlives no app, even one killed hard: the next app's would run beside it.
  EXPECT_EQ(bench.parent(1), QString::number(QCoreApplication::applicationPid()));
}

// Each row: how long the run lasted before it ended, and the wait before the next start.
TEST(RunnerKeeperBackoff, ShortRunsDoubleTheWaitUpToFiveMinutesAndALongRunStartsAgain) {
  struct Row {
    int ranFor;
    int wait;
  };
  // A run of 120 seconds is still short, one of 121 is long. The waits double from 5 to 160; the
  // next would be 320 and is held at 300. The long run brings the wait back to 5, and the short
  // one after it gives 10, so the long run itself counts as the first of a new series.
  const Row rows[] = {{10, 5}, {0, 10}, {120, 20}, {60, 40}, {1, 80}, {1, 160}, {1, 300}, {1, 300},
                      {121, 5}, {3, 10}};
  KeeperBench bench;
  RunnerModel& model = bench.make();
  int n = 0;
  for (const Row& row : rows) {
    ++n;
    SCOPED_TRACE(n);
    ASSERT_TRUE(bench.started(n));
    // Moved before the release: the exit may be handled at any moment after it, and the length of
    // the run is taken from this clock.
    bench.clock = bench.clock.addSecs(row.ranFor);
    bench.release(n, 1);
    ASSERT_TRUE(testing::waitUntil([&] { return bench.sleeps.size() == static_cast<std::size_t>(n); }));
    EXPECT_EQ(seconds(bench.sleeps.delays().back()), row.wait);
    EXPECT_EQ(model.keeper(), RunnerModel::Keeper::Waiting);
    EXPECT_EQ(bench.runs(), n);  // nothing starts before the wait ends
    ASSERT_TRUE(bench.sleeps.fireLatest());
  }
}

TEST(RunnerKeeperExit, TheExitStatusDecidesTheErrorAndEveryExitSchedulesARestart) {
  struct Case {
    int status;
    QByteArray standardError;
    std::optional<QString> lastError;
  };
  // Status 0 gives no error whatever was printed, and status 2 gives the sign-in message in place
  // of the child's words. The other rows show the text after `error: `, even when another line
  // comes before it, or the `error` field of a JSON object, and fall back to the number when
  // nothing was printed.
  const Case cases[] = {
      {0, {}, std::nullopt},
      {0, "error: ignored\n", std::nullopt},
      {2, "error: some other words\n", QStringLiteral("Sign in to Velmora first (the CLI is not logged in)")},
      {1, {}, QStringLiteral("velmora jobs run exited with status 1")},
      {1, "warming up\nerror: the queue is gone\n", QStringLiteral("the queue is gone")},
      {3, R"({"error":"bad answer"})", QStringLiteral("bad answer")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standardError.toStdString());
    KeeperBench bench;
    RunnerModel& model = bench.make();
    ASSERT_TRUE(bench.started(1));
    bench.release(1, c.status, c.standardError);
    ASSERT_TRUE(testing::waitUntil([&] { return bench.sleeps.size() == 1; }));
    EXPECT_EQ(model.activity().lastError, c.lastError);
    EXPECT_FALSE(model.running());
    // A clean exit waits like a failed one: the clock has not moved, so each of these is a first
    // short run.
    EXPECT_EQ(seconds(bench.sleeps.delays().front()), 5);
    ASSERT_TRUE(bench.sleeps.fireLatest());
    ASSERT_TRUE(bench.started(2));
  }
}

// A child a signal ended neither exited with that number nor, for SIGINT's 2, asks for a sign-in.
TEST(RunnerKeeperExit, AChildASignalEndedSaysSo) {
  for (const int signal : {SIGKILL, SIGINT}) {
    SCOPED_TRACE(signal);
    KeeperBench bench;
    RunnerModel& model = bench.make();
    ASSERT_TRUE(bench.started(1));
    QFile pid(bench.file(QStringLiteral("pid.1")));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    // `started(1)` has to hold first, since an empty pid file would read as 0, and `kill` with 0
    // signals the test's own process group.
    ASSERT_EQ(::kill(pid.readAll().trimmed().toInt(), signal), 0);
    ASSERT_TRUE(testing::waitUntil([&] { return bench.sleeps.size() == 1; }));
    EXPECT_EQ(model.activity().lastError, QStringLiteral("velmora jobs run was ended by signal %1").arg(signal));
    EXPECT_FALSE(model.running());
  }
}

TEST(RunnerKeeperStart, WhatKeepsTheRunnerFromStartingShowsAsItsError) {
  // `path` without a value means that no program is found; `/bin/true` is one that could be
  // launched, so something else has to hold it back. A row without `lastError` has only the start
  // of its message checked.
  struct Case {
    const char* name;
    QUrl server;
    std::optional<QString> path;
    std::optional<QString> lastError;
    std::optional<int> wait;  // seconds until the next try; none: no try of its own
    std::optional<QString> refusal = std::nullopt;
    std::optional<QString> keyring = std::nullopt;  // why the keyring would not give the token
  };
  const QString canned = QStringLiteral("Not while Velmora runs on canned answers.");
  const QString locked = QStringLiteral("Your keyring is locked, so Velmora could not read your saved sign-in.");
  const Case cases[] = {
      {"plain http", QUrl(QStringLiteral("http://api.example.com")), QStringLiteral("/bin/true"),
       QString::fromUtf8(api::APIClient::tokenNeedsHTTPSMessage), std::nullopt},
      {"no program", QUrl(QStringLiteral("https://api.test")), std::nullopt,
       QString::fromUtf8("velmora CLI not found \u2014 set its path under Settings"), 60},
      {"launch fails", QUrl(QStringLiteral("https://api.test")), QStringLiteral("/nonexistent/velmora"),
       std::nullopt, 5},
      {"the app refuses", QUrl(QStringLiteral("https://api.test")), QStringLiteral("/bin/true"), canned, std::nullopt,
       canned},
      // Not "not signed in": the child is not started without its token, and is tried again.
      {"the keyring is locked", QUrl(QStringLiteral("https://api.test")), QStringLiteral("/bin/true"), locked, 5,
       std::nullopt, locked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeeperBench bench;
    bench.host.server = c.server;
    bench.host.path = c.path;
    bench.host.refusal = c.refusal;
    bench.workspaces.keyringProblem = c.keyring;
    RunnerModel& model = bench.make();
    ASSERT_TRUE(testing::waitUntil([&] { return model.activity().lastError.has_value(); }));
    if (c.lastError) {
      EXPECT_EQ(model.activity().lastError, c.lastError);
    } else {
      EXPECT_TRUE(model.activity().lastError->startsWith(u"could not start velmora: ")) << *model.activity().lastError;
    }
    // A plain http address stops the route as well, with the same words. `routeError` still gives
    // them; it is `routeErrorLine` that hides the repetition.
    if (c.server.scheme() == u"http") {
      EXPECT_EQ(model.routeError(), c.lastError);
    }
    // A plain http address or a refusal by the app sets no timer, since waiting would not clear
    // it; the other rows are tried again after 5 or 60 seconds.
    EXPECT_EQ(bench.sleeps.size(), c.wait ? 1u : 0u);
    if (c.wait) {
      EXPECT_EQ(seconds(bench.sleeps.delays().front()), *c.wait);
    }
    EXPECT_FALSE(model.running());
  }
}

// A missing program waits a flat minute and leaves the back-off count alone.
TEST(RunnerKeeperStart, AMissingProgramDoesNotCountAsAShortRun) {
  KeeperBench bench;
  const std::optional<QString> path = bench.host.path;
  RunnerModel& model = bench.make();
  ASSERT_TRUE(bench.started(1));
  bench.release(1, 1);
  ASSERT_TRUE(testing::waitUntil([&] { return bench.sleeps.size() == 1; }));
  // Taken away during the wait, so the program is found missing at the next start and not while
  // the first child runs.
  bench.host.path.reset();
  ASSERT_TRUE(bench.sleeps.fireLatest());
  ASSERT_TRUE(testing::waitUntil([&] { return bench.sleeps.size() == 2; }));
  EXPECT_EQ(seconds(bench.sleeps.delays().back()), 60);
  bench.host.path = path;
  ASSERT_TRUE(bench.sleeps.fireLatest());
  ASSERT_TRUE(bench.started(2));
  bench.release(2, 1);
  ASSERT_TRUE(testing::waitUntil([&] { return bench.sleeps.size() == 3; }));
  // The second short run gives 10 seconds; had the missing program been counted, this would be the
  // third and give 20.
  EXPECT_EQ(seconds(bench.sleeps.delays().back()), 10);
  EXPECT_EQ(model.keeper(), RunnerModel::Keeper::Waiting);
}

// The child is replaced only when the default workspace, its token or the server changed.
TEST(RunnerKeeperLaunch, AStaleLaunchReplacesTheChildAndAFreshOneKeepsIt) {
  // `change` edits what the bench's host or workspaces will answer; the event sent afterwards
  // makes the model compare that with what its child was started with. `secondArgs` matters only
  // for a replaced child.
  struct Case {
    const char* name;
    std::function<void(KeeperBench&)> change;
    bool replaced;
    QString secondArgs;
  };
  const Case cases[] = {
      {"nothing changed", [](KeeperBench&) {}, false, {}},
      {"another default", [](KeeperBench& b) {
         b.workspaces.tokens[QStringLiteral("w2")] = QStringLiteral("t2");
         b.workspaces.defaultWorkspace = QStringLiteral("w2");
       }, true, QStringLiteral("--json jobs run --agent claude t2")},
      {"a new token", [](KeeperBench& b) { b.workspaces.tokens[QStringLiteral("w1")] = QStringLiteral("t1b"); }, true,
       QStringLiteral("--json jobs run --agent claude t1b")},
      {"signed out", [](KeeperBench& b) { b.workspaces.tokens.clear(); }, true,
       QStringLiteral("--json jobs run --agent claude")},
      {"another server", [](KeeperBench& b) { b.host.server = QUrl(QStringLiteral("https://other.test")); }, true,
       QStringLiteral("--json jobs run --agent claude t1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeeperBench bench;
    RunnerModel& model = bench.make();
    ASSERT_TRUE(bench.started(1));
    c.change(bench);
    emit bench.events.workspacesChanged();
    if (c.replaced) {
      ASSERT_TRUE(bench.started(2));
      EXPECT_EQ(bench.args(2), c.secondArgs);
      EXPECT_TRUE(bench.processGone(1));
      // The old child's last words came after it was replaced: they move nothing.
      EXPECT_EQ(model.activity().current, std::nullopt);
    } else {
      ASSERT_TRUE(testing::waitUntil([&] { return !model.routeBusy(); }));
      EXPECT_EQ(bench.runs(), 1);
      EXPECT_EQ(model.keeper(), RunnerModel::Keeper::Running);
    }
    // Replacing a child is not treated as a failed run: the next one starts without a wait.
    EXPECT_EQ(bench.sleeps.size(), 0u);
  }
}

TEST(RunnerKeeperLaunch, AWorkspaceChangeDuringTheWaitStartsAtOnceWithAFreshBackoff) {
  KeeperBench bench;
  RunnerModel& model = bench.make();
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(bench.started(n));
    bench.release(n, 1);
    ASSERT_TRUE(testing::waitUntil([&] { return bench.sleeps.size() == static_cast<std::size_t>(n); }));
    // The third wait is left running, so that the event below has one to break off.
    if (n < 3) {
      ASSERT_TRUE(bench.sleeps.fireLatest());
    }
  }
  EXPECT_EQ(seconds(bench.sleeps.delays().back()), 20);
  emit bench.events.workspacesChanged();
  ASSERT_TRUE(bench.started(4));
  bench.release(4, 1);
  ASSERT_TRUE(testing::waitUntil([&] { return bench.sleeps.size() == 4; }));
  // Runs 1 to 3 were followed by waits of 5, 10 and 20 seconds. Without the fresh count this one
  // would be 40.
  EXPECT_EQ(seconds(bench.sleeps.delays().back()), 5);
  EXPECT_EQ(model.keeper(), RunnerModel::Keeper::Waiting);
}

TEST(RunnerKeeperChanges, TheAgentRestartsTheChildAndTheModelDoesNot) {
  KeeperBench bench;
  RunnerModel& model = bench.make();
  ASSERT_TRUE(bench.started(1));
  model.setModel(QStringLiteral("opus"));
  ASSERT_TRUE(testing::waitUntil([&] { return !model.routeBusy(); }));
  EXPECT_EQ(bench.runs(), 1);
  model.setAgent(RunnerAgent::Codex);
  EXPECT_EQ(model.model(), u"gpt-5.6-sol");  // opus is no codex model
  EXPECT_EQ(bench.settings.value(QLatin1String(RunnerModel::agentKey)).toString(), u"codex");
  ASSERT_TRUE(bench.started(2));
  EXPECT_EQ(bench.args(2), u"--json jobs run --agent codex t1");
  EXPECT_TRUE(bench.processGone(1));
  EXPECT_EQ(model.activity().current, std::nullopt);
  model.setAgent(RunnerAgent::Claude);
  ASSERT_TRUE(bench.started(3));
  // The earlier choice of opus is not brought back: both changes of agent here end at that agent's
  // default model.
  EXPECT_EQ(model.model(), u"sonnet");
}

TEST(RunnerKeeperChanges, PausingStopsTheChildAndResumingStartsIt) {
  KeeperBench bench;
  bench.host.pausedValue = true;
  RunnerModel& model = bench.make(false);
  model.setEnabled(true);
  EXPECT_TRUE(bench.settings.value(QLatin1String(RunnerModel::enabledKey)).toBool());
  ASSERT_TRUE(testing::waitUntil([&] { return !model.routeBusy(); }));
  EXPECT_EQ(bench.transport->count("PUT", QStringLiteral("/v1/models/mine/main")), 1u);  // the route still works
  EXPECT_EQ(model.keeper(), RunnerModel::Keeper::Off);
  EXPECT_EQ(bench.runs(), 0);

  bench.host.setPaused(false);
  ASSERT_TRUE(bench.started(1));
  bench.host.setPaused(true);
  ASSERT_TRUE(testing::waitUntil([&] { return model.keeper() == RunnerModel::Keeper::Off; }));
  EXPECT_TRUE(bench.processGone(1));
  EXPECT_FALSE(model.running());
  EXPECT_EQ(bench.sleeps.size(), 0u);  // nothing comes back while paused
  EXPECT_EQ(bench.runs(), 1);
}

TEST(RunnerKeeperChanges, AProgramPathChangeCountsOnlyWhileSwitchedOn) {
  KeeperBench bench;
  const QString other = bench.folder.filePath(QStringLiteral("other"));
  QDir().mkpath(other);
  RunnerModel& model = bench.make(false);
  bench.host.setCLIPath(KeeperBench::writeScript(other));
  testing::drainEvents();
  EXPECT_EQ(model.keeper(), RunnerModel::Keeper::Off);
  model.setEnabled(true);
  // Each copy counts in its own folder, so `bench.runs()` does not see this run and the bench's
  // exit files do not reach it; ending it is left to the model's `quit`.
  ASSERT_TRUE(testing::waitUntil([&] { return QFile::exists(other + QStringLiteral("/runs")); }));
  EXPECT_EQ(bench.runs(), 0);  // the old program never ran
  ASSERT_TRUE(testing::waitUntil([&] { return model.running(); }));
}

TEST(RunnerKeeperChanges, QuittingStopsTheChildAndNothingStartsAfterwards) {
  KeeperBench bench;
  RunnerModel& model = bench.make();
  ASSERT_TRUE(bench.started(1));
  int ended = 0;
  QObject::connect(&model, &RunnerModel::lastChildEnded, [&ended] { ++ended; });
  model.quit();
  // `running` drops at once while `childrenLeft` holds until the exit is handled, which is what
  // lets the app wait for `lastChildEnded`.
  EXPECT_FALSE(model.running());
  EXPECT_TRUE(model.childrenLeft());  // until its exit arrives
  EXPECT_TRUE(bench.processGone(1));
  ASSERT_TRUE(testing::waitUntil([&] { return ended == 1; }));
  EXPECT_FALSE(model.childrenLeft());
  testing::drainEvents();
  // A changed workspace and the end of a pause both lead to a new child in the tests above; after
  // a quit the run count has to stay at 1.
  emit bench.events.workspacesChanged();
  bench.host.setPaused(true);
  bench.host.setPaused(false);
  testing::waitUntil([&] { return !model.routeBusy(); });
  EXPECT_EQ(bench.runs(), 1);
  EXPECT_EQ(bench.sleeps.size(), 0u);
  EXPECT_EQ(model.keeper(), RunnerModel::Keeper::Off);
}

TEST(RunnerKeeperChanges, DestroyingTheModelEndsTheChild) {
  KeeperBench bench;
  bench.make();
  ASSERT_TRUE(bench.started(1));
  // No `exit.1` was written, so the script would go on looping; its end has to come from the
  // destructor.
  bench.model.reset();
  EXPECT_TRUE(bench.processGone(1));
}

TEST(RunnerAgents, TheAgentListKeepsItsLastGoodAnswerBesideANewError) {
  using Run = RunnerHost::Run;
  struct Case {
    const char* name;
    Run run;
    std::optional<QString> error;
  };
  // A subcommand the program does not know and output that is not JSON get messages of the app's
  // own; the words after `error: ` and the reason for a failed launch are passed on; silence
  // leaves only the status.
  const Case cases[] = {
      {"too old", cli::CLIResult{2, {}, QStringLiteral("error: unrecognized subcommand 'agents'\n")},
       QString::fromUtf8("This velmora CLI is too old to run jobs \u2014 update it")},
      {"failed with words", cli::CLIResult{1, {}, QStringLiteral("error: agents unavailable\n")},
       QStringLiteral("agents unavailable")},
      {"failed silently", cli::CLIResult{3, {}, {}}, QStringLiteral("velmora exited with status 3")},
      {"garbage", cli::CLIResult{0, "not json", {}},
       QStringLiteral("The velmora CLI's agent list was not what this app expected.")},
      {"not run", std::unexpected(QStringLiteral("could not start velmora: denied")),
       QStringLiteral("could not start velmora: denied")},
  };
  const QByteArray good = R"({"agents":[{"agent":"claude","found":true,"logged_in":true,"login":"max"}]})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeeperBench bench;
    // Answers are taken in order: the good one by the constructor, which lists the agents even
    // with the switch off, and the row's own by `refreshAgents`.
    bench.host.runs.push_back(cli::CLIResult{0, good, {}});
    bench.host.runs.push_back(c.run);
    RunnerModel& model = bench.make(false);
    ASSERT_TRUE(testing::waitUntil([&] { return model.agents().has_value(); }));
    EXPECT_EQ(model.agentStatus()->summary(), QString::fromUtf8("Signed in \u00B7 max"));
    EXPECT_EQ(bench.host.ran.front(), (QStringList{"--json", "jobs", "agents"}));
    model.refreshAgents();
    ASSERT_TRUE(testing::waitUntil([&] { return model.agentsError().has_value(); }));
    EXPECT_EQ(model.agentsError(), c.error);
    ASSERT_TRUE(model.agents());
    model.setAgent(RunnerAgent::Codex);
    EXPECT_EQ(model.agentStatus(), std::nullopt);  // the list has no codex entry
  }
}

}  // namespace
}  // namespace velmora::kit::runner
