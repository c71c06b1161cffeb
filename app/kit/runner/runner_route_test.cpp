// The route half of the runner model against an in-process server: what it registers and
// removes, through which workspace's sign-in, and what it remembers.
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/async/cancellable_sleep.hpp"
#include "kit/events/app_events.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/runner/testing/runner_doubles.hpp"

namespace velmora::kit::runner {
namespace {

using testing::Scripted;

// The address a route record must name after a registration; requests that reach the scripted
// transport must go to its host, api.test.
const QString kServer = QStringLiteral("https://api.test");
const QString kMain = QStringLiteral("/v1/models/mine/main");
// The scripted answer to a registration is fixed: it says claude and sonnet whatever the request
// asked for. Tests that change the agent or model therefore look at the request body, not at
// `server()`.
const QByteArray kConnection = R"({"role":"main","kind":"local_runner","agent":"claude","model":"sonnet"})";

// Every request waits one turn of the event loop, as a network reply would, so that steps
// that are not kept apart would interleave.
class TurnTransport final : public api::HTTPTransport {
 public:
  QCoro::Task<api::TransportResult> send(api::HTTPRequest request, async::CancelToken cancel) override {
    // Logged before the wait, while the request is still whole, so the log holds the order in
    // which steps sent their requests. The scripted transport sees a request only after the turn,
    // when it has been moved on.
    log.push_back(request.method + ' ' + request.url.path().toUtf8() + ' ' + request.header("Authorization"));
    auto turn = async::sleepUnlessCancelled(std::chrono::milliseconds(1), cancel);
    co_await std::move(turn);
    auto sending = scripted.send(std::move(request), std::move(cancel));
    co_return co_await std::move(sending);
  }
  testing::ScriptedTransport scripted;
  std::vector<QByteArray> log;  // "METHOD path Authorization", in the order sent
};

// A model with its surroundings, all held by reference. `folder` stands before `settings`, whose
// file lies in it. A bench starts with w1 as the default, signed in with token t1, so "Bearer t1"
// in the log means a request went through w1.
struct RouteBench {
  QTemporaryDir folder;
  QSettings settings{folder.filePath(QStringLiteral("VelmoraBar.conf")), QSettings::IniFormat};
  std::shared_ptr<TurnTransport> transport = std::make_shared<TurnTransport>();
  testing::FakeRunnerHost host;  // no program: no child ever starts here
  testing::FakeRunnerWorkspaces workspaces{transport};
  events::AppEvents events;
  testing::ManualSleeps sleeps;
  std::unique_ptr<RunnerModel> model;

  RouteBench() {
    transport->scripted.on("PUT", kMain, {Scripted::json(200, kConnection)});
    transport->scripted.on("DELETE", kMain, {Scripted::json(204, "")});
    signIn(QStringLiteral("w1"), QStringLiteral("t1"));
  }
  // The model goes first, while the host, workspaces, settings and sleeps it refers to still
  // exist; the events it leaves behind are then run before those members are destroyed.
  ~RouteBench() {
    model.reset();
    testing::drainEvents();
  }
  // Changes the fake's tables and emits nothing, so a test that wants the model to react must emit
  // `workspacesChanged` itself. Tokens of other workspaces stay: after w1 and then w2, both are
  // signed in and w2 is the default.
  void signIn(const QString& id, const QString& token, bool asDefault = true) {
    workspaces.tokens[id] = token;
    if (asDefault) workspaces.defaultWorkspace = id;
  }
  // Called by the test rather than by the constructor, so that a stored switch, record or owed
  // flag can be put in the settings before the model reads them.
  RunnerModel& make() {
    RunnerModelConfig config;
    config.sleep = sleeps.sleeper();
    model = std::make_unique<RunnerModel>(host, workspaces, events, settings, config);
    return *model;
  }
  // Runs the event loop until no step is queued or under way. It only sees steps already asked
  // for; where the trigger is a signal, tests first wait for a request to show in the log.
  void settle() const {
    EXPECT_TRUE(testing::waitUntil([this] { return !model->routeBusy(); }));
  }
  std::optional<RecordedRoute> record() const { return model->recordedRoute(); }
  // Writes the record straight into the settings, as an earlier run of the app would have left it.
  void setRecord(const QString& workspace, const QString& server) {
    settings.setValue(QLatin1String(RunnerModel::routeWorkspaceKey), workspace);
    settings.setValue(QLatin1String(RunnerModel::routeServerKey), server);
  }
};

// Builds a line in the form the transport logs: `sent("PUT", "t1")` gives "PUT
// /v1/models/mine/main Bearer t1".
QByteArray sent(const char* method, const char* token) {
  return QByteArray(method) + ' ' + kMain.toUtf8() + " Bearer " + token;
}

TEST(RunnerRoute, SwitchingOnRegistersTheCurrentAgentAndModelThroughTheDefaultWorkspace) {
  RouteBench bench;
  RunnerModel& model = bench.make();
  model.setEnabled(true);
  bench.settle();
  // The whole log is compared, so a single PUT and no GET is allowed: the server record checked
  // further down has to come from the PUT's own answer.
  ASSERT_EQ(bench.transport->log, (std::vector<QByteArray>{sent("PUT", "t1")}));
  const auto body = nlohmann::json::parse(bench.transport->scripted.requests().back().body.toStdString());
  EXPECT_EQ(body, (nlohmann::json{{"kind", "local_runner"}, {"agent", "claude"}, {"model", "sonnet"},
                                  {"settings", "isolated"}}));
  EXPECT_EQ(bench.record(), (RecordedRoute{QStringLiteral("w1"), kServer}));
  EXPECT_EQ(model.routeError(), std::nullopt);
  ASSERT_TRUE(model.server());
  EXPECT_EQ(model.server()->model, u"sonnet");
}

// A removal answered "not found" counts as done.
TEST(RunnerRoute, SwitchingOffRemovesTheRouteThroughTheRecordedWorkspace) {
  for (const int status : {204, 404}) {
    SCOPED_TRACE(status);
    RouteBench bench;
    bench.transport->scripted.on("DELETE", kMain, {Scripted::json(status, R"({"error":"gone"})")});
    RunnerModel& model = bench.make();
    model.setEnabled(true);
    bench.settle();
    // w1 keeps its token but is no longer the default. The DELETE must still carry t1, because the
    // route was registered through w1; a removal sent through the default would show t2.
    bench.signIn(QStringLiteral("w2"), QStringLiteral("t2"));  // the default moved on meanwhile
    model.setEnabled(false);
    bench.settle();
    EXPECT_EQ(bench.transport->log, (std::vector<QByteArray>{sent("PUT", "t1"), sent("DELETE", "t1")}));
    EXPECT_FALSE(bench.settings.contains(QLatin1String(RunnerModel::routeWorkspaceKey)));
    EXPECT_FALSE(bench.settings.contains(QLatin1String(RunnerModel::routeServerKey)));
    EXPECT_EQ(model.server(), std::nullopt);
    EXPECT_FALSE(model.routeOwed());
    EXPECT_EQ(model.routeError(), std::nullopt);
  }
}

TEST(RunnerRoute, ARemovalWithoutAnySignInIsOwedUntilASignInArrives) {
  RouteBench bench;
  bench.workspaces.tokens.clear();
  bench.workspaces.defaultWorkspace.reset();
  // Stored as on, so that `setEnabled(false)` is a real change. No record is stored either, which
  // shows that a removal can be owed without knowing the workspace; the later DELETE goes through
  // the new default, w1.
  bench.settings.setValue(QLatin1String(RunnerModel::enabledKey), true);
  RunnerModel& model = bench.make();
  model.setEnabled(false);
  bench.settle();
  EXPECT_TRUE(model.routeOwed());
  EXPECT_TRUE(bench.settings.value(QLatin1String(RunnerModel::routeOwedKey)).toBool());
  EXPECT_EQ(model.routeError(), QString::fromUtf8(RunnerModel::removalOwedMessage));
  EXPECT_TRUE(bench.transport->log.empty());

  bench.signIn(QStringLiteral("w1"), QStringLiteral("t1"));
  emit bench.events.workspacesChanged();
  // An idle route alone proves nothing here, since it was idle before the signal too. The log must
  // also have an entry, which shows that the owed removal was tried.
  ASSERT_TRUE(testing::waitUntil([&] { return !bench.transport->log.empty() && !model.routeBusy(); }));
  EXPECT_EQ(bench.transport->log.front(), sent("DELETE", "t1"));
  EXPECT_FALSE(model.routeOwed());
  EXPECT_FALSE(bench.settings.value(QLatin1String(RunnerModel::routeOwedKey)).toBool());
  EXPECT_EQ(model.routeError(), std::nullopt);
}

TEST(RunnerRoute, ANewDefaultWorkspaceRemovesTheOldRouteBeforeRegisteringTheNewOne) {
  struct Case {
    const char* name;
    bool oldStillSignedIn;
    std::vector<QByteArray> requests;
    std::optional<QString> routeError;
  };
  // With w1's token the old route is deleted before w2 is registered. Without it no DELETE can be
  // sent: w2 is registered all the same and the record moves to w2, but an error stays to say that
  // the server still holds a route through w1.
  const Case cases[] = {
      {"old workspace signed in", true, {sent("PUT", "t1"), sent("DELETE", "t1"), sent("PUT", "t2")}, std::nullopt},
      {"old workspace signed out", false, {sent("PUT", "t1"), sent("PUT", "t2")},
       QString::fromUtf8(RunnerModel::otherWorkspaceMessage)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RouteBench bench;
    RunnerModel& model = bench.make();
    model.setEnabled(true);
    bench.settle();
    bench.signIn(QStringLiteral("w2"), QStringLiteral("t2"));
    if (!c.oldStillSignedIn) bench.workspaces.tokens.erase(QStringLiteral("w1"));
    emit bench.events.workspacesChanged();
    // First waits for as many requests as expected, so the signal has had its effect, then settles
    // so that a surplus PUT or DELETE would be in the log before it is compared.
    ASSERT_TRUE(testing::waitUntil([&] { return bench.transport->log.size() >= c.requests.size(); }));
    bench.settle();
    // The refresh of the server's record follows the route step.
    std::vector<QByteArray> routeRequests;
    for (const QByteArray& r : bench.transport->log) {
      if (!r.startsWith("GET")) routeRequests.push_back(r);
    }
    EXPECT_EQ(routeRequests, c.requests);
    EXPECT_EQ(bench.record(), (RecordedRoute{QStringLiteral("w2"), kServer}));
    EXPECT_EQ(model.routeError(), c.routeError);
  }
}

TEST(RunnerRoute, ARouteRecordedOnAnotherServerIsForgottenWithoutARequestThere) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    RouteBench bench;
    bench.setRecord(QStringLiteral("w1"), QStringLiteral("https://old.test"));
    // The stored switch is the opposite of what the test then sets, so both passes make a real
    // change.
    bench.settings.setValue(QLatin1String(RunnerModel::enabledKey), !on);
    RunnerModel& model = bench.make();
    model.setEnabled(on);
    bench.settle();
    // Switching on must send one PUT to the current server and overwrite the old record; switching
    // off must send nothing, drop the record and owe nothing, although w1 is signed in and a
    // record exists.
    for (const auto& request : bench.transport->scripted.requests()) EXPECT_EQ(request.url.host(), u"api.test");
    if (on) {
      EXPECT_EQ(bench.transport->log, (std::vector<QByteArray>{sent("PUT", "t1")}));
      EXPECT_EQ(bench.record(), (RecordedRoute{QStringLiteral("w1"), kServer}));
    } else {
      EXPECT_TRUE(bench.transport->log.empty());
      EXPECT_EQ(bench.record(), std::nullopt);
      EXPECT_FALSE(model.routeOwed());
    }
  }
}

// A failed registration leaves the owed flag alone; a failed removal sets it.
TEST(RunnerRoute, AFailedRequestShowsItsErrorAndOwesOnlyARemoval) {
  struct Case {
    bool switchTo;
    const char* method;
    bool owedBefore;
    bool owedAfter;
  };
  // The second case starts with a removal owed and a registration that fails: the flag must stay
  // set, since only a registration that succeeded could make the old debt void. The third shows a
  // refused DELETE turning the flag from false to true.
  for (const Case c : {Case{true, "PUT", false, false}, Case{true, "PUT", true, true}, Case{false, "DELETE", false, true}}) {
    SCOPED_TRACE(c.method);
    RouteBench bench;
    bench.transport->scripted.on(c.method, kMain, {Scripted::json(500, R"({"error":"server on fire"})")});
    bench.settings.setValue(QLatin1String(RunnerModel::enabledKey), !c.switchTo);
    bench.settings.setValue(QLatin1String(RunnerModel::routeOwedKey), c.owedBefore);
    RunnerModel& model = bench.make();
    model.setEnabled(c.switchTo);
    bench.settle();
    EXPECT_EQ(model.routeOwed(), c.owedAfter);
    // Checked in the settings as well as in the model, because the debt has to outlast the app's
    // run.
    EXPECT_EQ(bench.settings.value(QLatin1String(RunnerModel::routeOwedKey)).toBool(), c.owedAfter);
    ASSERT_TRUE(model.routeError());
    // The server's own words must be part of the message; the text around them is left open.
    EXPECT_TRUE(model.routeError()->contains(u"server on fire")) << *model.routeError();
  }
}

TEST(RunnerRoute, RegisteringWithoutASignedInDefaultAsksForOne) {
  RouteBench bench;
  // Only the default is taken away. The token of w1 is still there, and the empty log shows that
  // it is not used in the default's place.
  bench.workspaces.defaultWorkspace.reset();
  RunnerModel& model = bench.make();
  model.setEnabled(true);
  bench.settle();
  EXPECT_TRUE(bench.transport->log.empty());
  EXPECT_EQ(model.routeError(), QString::fromUtf8(RunnerModel::signInForRouteMessage));
}

// A default workspace's sign-in that the keyring keeps from us (locked, say) is said as such,
// not as "sign in": registering waits for it, and a removal stays owed.
TEST(RunnerRoute, ASignInTheKeyringKeepsIsSaidNotAskedFor) {
  const QString locked = QStringLiteral("Your keyring is locked, so Velmora could not read your saved sign-in.");
  RouteBench bench;
  // From here the fake answers each request for a client with this text as an error, which is a
  // different result from "no saved token", even though w1 has one.
  bench.workspaces.keyringProblem = locked;
  RunnerModel& model = bench.make();
  model.setEnabled(true);
  bench.settle();
  EXPECT_EQ(model.routeError(), locked);
  model.setEnabled(false);
  bench.settle();
  // No PUT was ever sent and no record exists, yet switching off still owes a removal, as it could
  // not be carried out.
  EXPECT_TRUE(model.routeOwed());
  EXPECT_EQ(model.routeError(), locked);
  EXPECT_TRUE(bench.transport->log.empty());
}

TEST(RunnerRoute, TheServerRecordIsTheConnectionOfRoleMain) {
  struct Case {
    const char* body;
    std::optional<QString> model;
  };
  // In the first body triage comes before main, so taking the first entry would give gpt-5.5
  // instead of opus. A list without main, or something that is no list, leaves the record empty.
  const Case cases[] = {
      {R"({"runners":[{"role":"triage","agent":"codex","model":"gpt-5.5"},{"role":"main","agent":"claude","model":"opus"}]})",
       QStringLiteral("opus")},
      {R"({"runners":[{"role":"triage","agent":"codex","model":"gpt-5.5"}]})", std::nullopt},
      {R"({"runners":"not a list"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    RouteBench bench;
    bench.transport->scripted.on("GET", QStringLiteral("/v1/models/mine"), {Scripted::json(200, c.body)});
    RunnerModel& model = bench.make();
    model.refreshServer();
    bench.settle();
    EXPECT_EQ(model.server() ? std::optional<QString>(model.server()->model) : std::nullopt, c.model);
  }
}

// Triggers that overlap run their steps one after the other, each with the settings it finds.
TEST(RunnerRoute, OverlappingTriggersSendTheirRequestsInOrder) {
  RouteBench bench;
  RunnerModel& model = bench.make();
  // Both calls come before the test runs the event loop again. The DELETE needs the record that
  // the PUT leaves once answered, so it must wait for that answer and not merely be sent second.
  model.setEnabled(true);
  model.setEnabled(false);
  bench.settle();
  EXPECT_EQ(bench.transport->log, (std::vector<QByteArray>{sent("PUT", "t1"), sent("DELETE", "t1")}));
  EXPECT_EQ(bench.record(), std::nullopt);
  EXPECT_EQ(model.server(), std::nullopt);
  EXPECT_FALSE(model.routeOwed());

  // An agent change that also replaces the model asks twice while the first registration
  // is on its way: the later one names the new pair, and nothing runs side by side.
  bench.transport->scripted = {};
  bench.transport->scripted.on("PUT", kMain, {Scripted::json(200, kConnection)});
  model.setEnabled(true);
  model.setAgent(RunnerAgent::Codex);
  bench.settle();
  std::vector<std::pair<std::string, std::string>> registered;
  // Replacing the scripted transport emptied its request list, while `log` still holds the PUT and
  // DELETE from above; hence the bodies are read from here. Exactly two pairs may appear, and none
  // that mixes codex with sonnet.
  for (const auto& request : bench.transport->scripted.requests()) {
    const auto body = nlohmann::json::parse(request.body.toStdString());
    registered.emplace_back(body.at("agent"), body.at("model"));
  }
  EXPECT_EQ(registered, (std::vector<std::pair<std::string, std::string>>{{"claude", "sonnet"},
                                                                          {"codex", "gpt-5.6-sol"}}));
  EXPECT_EQ(bench.record(), (RecordedRoute{QStringLiteral("w1"), kServer}));
}

TEST(RunnerRoute, AModelChangeRegistersAgainOnlyWhileSwitchedOn) {
  RouteBench bench;
  RunnerModel& model = bench.make();
  // The switch is off in fresh settings, so this change is only kept. Switching on then sends the
  // first PUT and haiku the second, which makes the two requests counted below.
  model.setModel(QStringLiteral("opus"));
  bench.settle();
  EXPECT_TRUE(bench.transport->log.empty());
  model.setEnabled(true);
  bench.settle();
  model.setModel(QStringLiteral("haiku"));
  bench.settle();
  ASSERT_EQ(bench.transport->log.size(), 2u);
  const auto body = nlohmann::json::parse(bench.transport->scripted.requests().back().body.toStdString());
  EXPECT_EQ(body.at("model"), "haiku");
  EXPECT_EQ(bench.settings.value(QLatin1String(RunnerModel::modelKey)).toString(), u"haiku");
}

}  // namespace
}  // namespace velmora::kit::runner
