// The Settings page's state over a scripted service: loads, their order and keys, the
// server field, and the actions that reload.
#include "kit/settings/settings_model.hpp"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/api/api_client.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/async/cancellable_sleep.hpp"
#include "kit/settings/model_editor_model.hpp"
#include "kit/usage/usage_model.hpp"

namespace velmora::kit::settings {
namespace {

using testing::Scripted;
using testing::ScriptedTransport;

const QByteArray kSettingsModelsA = R"([{"role":"main","provider":"openai","model":"gpt-a"}])";
const QByteArray kSettingsModelsB = R"([{"role":"main","provider":"anthropic","model":"sonnet-b"}])";
const QByteArray kSettingsTokensA = R"({"tokens":[{"prefix":"vlm_a","name":"CI"}]})";
const QByteArray kSettingsTokensB = R"({"tokens":[{"prefix":"vlm_b","name":"Laptop"}]})";
const QByteArray kSettingsCatalog = R"({"builtin":[{"id":"anthropic","name":"Anthropic"}],"providers":[]})";
const QString kModelsPath = QStringLiteral("/v1/models");
const QString kTokensPath = QStringLiteral("/v1/tokens");
const QString kCatalogPath = QStringLiteral("/assets/providers.json");

// Holds requests to one path until released, then hands them to the script in the order
// released: a slow answer that ends after a later one.
class SettingsHoldingTransport final : public api::HTTPTransport {
 public:
  explicit SettingsHoldingTransport(std::shared_ptr<ScriptedTransport> script) : script_(std::move(script)) {}

  // A held request stops before script_->send, so until its release it is absent from paths() and
  // from the script's counts, and it uses up no scripted answer. inFlight counts held requests
  // too, which lets maxInFlight show whether loads overlap.
  QCoro::Task<api::TransportResult> send(api::HTTPRequest request, async::CancelToken cancel) override {
    ++inFlight;
    maxInFlight = std::max(maxInFlight, inFlight);
    // held only grows, so holdCount is a limit over the transport's whole life: with holdCount 1
    // the first matching request waits and the second passes. A test that wants two more holds
    // sets it to held + 2.
    if (request.url.path() == heldPath && held < holdCount) {
      ++held;
      ++waiting;
      const async::CancelToken gate;
      // The stored copy and the local gate act as one token: cancelling the copy in gates_ ends
      // the sleep below. Gates are never removed, so index 0 stays the first request held even
      // after its release.
      gates_.push_back(gate);
      // Cancelling the gate ends the wait early; the hour is an upper bound no test is meant to
      // reach. The sleep does not watch the caller's cancel token, so a request the page has
      // cancelled still stays here until its gate is released.
      co_await async::sleepUnlessCancelled(std::chrono::hours(1), gate);
      --waiting;
    }
    auto answering = script_->send(std::move(request), std::move(cancel));
    auto reply = co_await std::move(answering);
    --inFlight;
    co_return reply;
  }

  // Lets every held request go on, or only the one held `index`th (from 0).
  void release() {
    for (const auto& gate : gates_) gate.cancel();
  }
  void release(std::size_t index) { gates_.at(index).cancel(); }

  QString heldPath;
  int holdCount = 0;
  int held = 0;
  int waiting = 0;
  int inFlight = 0;
  int maxInFlight = 0;

 private:
  std::shared_ptr<ScriptedTransport> script_;
  std::vector<async::CancelToken> gates_;
};

class SettingsModelTest : public ::testing::Test {
 protected:
  // A single scripted answer serves repeated requests: one models entry covers three loads in the
  // load-order test. Calling on again for the same method and path puts new answers in place of
  // the old ones.
  SettingsModelTest() {
    script->on("GET", kModelsPath, {Scripted::json(200, kSettingsModelsA)});
    script->on("GET", kTokensPath, {Scripted::json(200, kSettingsTokensA)});
    script->on("GET", kCatalogPath, {Scripted::json(200, kSettingsCatalog)});
  }

  template <class T>
  api::ApiRoad<T> settingsTestRoad() {
    // The road runs the operation at once on a client made for that call, with none of the
    // workspace model's handling around it. The request therefore uses whatever a test last put in
    // server, token and transport.
    return [this](api::ApiOperation<T> operation) { return operation(client()); };
  }

  api::APIClient client() const { return api::APIClient(QUrl(server), token, transport); }

  // The callbacks capture the fixture and read its fields when called, so a test can sign out,
  // switch workspace or move the server under a live model. activeName, me and workspaceId are
  // left empty here, and calling an empty std::function throws.
  SettingsAccess access() {
    SettingsAccess a;
    a.signedIn = [this] { return token.has_value(); };
    a.activeId = [this] { return activeId; };
    a.server = [this] { return QUrl(server); };
    a.serverText = [this] { return server; };
    a.changeServer = [this](const QString& address) {
      server = address;
      changes.append(address);
    };
    a.directClient = [this] { return client(); };
    a.models = settingsTestRoad<std::vector<api::ModelConnection>>();
    a.tokens = settingsTestRoad<std::vector<api::TokenSummary>>();
    a.removal = settingsTestRoad<void>();
    a.connect = settingsTestRoad<api::ModelConnection>();
    a.discover = settingsTestRoad<std::vector<QString>>();
    return a;
  }

  // The model starts its first load when constructed, so waiting here lets a test begin with that
  // load finished. A test that needs it still on its way constructs the model directly.
  std::unique_ptr<SettingsModel> make() {
    auto model = std::make_unique<SettingsModel>(access());
    settle();
    return model;
  }

  // Waits until the only requests in flight are those held at a gate, so standing holds do not
  // make it time out. Without the opening 20 ms the two counts could be equal at zero before a
  // load has sent anything. A failed ASSERT leaves only this function, not the test that called
  // it.
  void settle() const {
    // Every held or scripted answer resumes on the event loop.
    QTest::qWait(20);
    ASSERT_TRUE(QTest::qWaitFor([this] { return holding->inFlight == holding->waiting; }, 5000));
  }

  std::vector<QString> paths() const {
    std::vector<QString> list;
    for (const auto& request : script->requests()) list.push_back(QString::fromLatin1(request.method) + u' ' + request.url.path());
    return list;
  }

  std::shared_ptr<ScriptedTransport> script = std::make_shared<ScriptedTransport>();
  // Declaration order matters: holding is built from script and transport from holding, and
  // members are initialised from top to bottom, before the constructor body runs.
  std::shared_ptr<SettingsHoldingTransport> holding = std::make_shared<SettingsHoldingTransport>(script);
  std::shared_ptr<api::HTTPTransport> transport = holding;
  QString server = QStringLiteral("https://brain.test");
  std::optional<QString> token = QStringLiteral("tok");
  std::optional<QString> activeId = QStringLiteral("A");
  QStringList changes;
};

TEST_F(SettingsModelTest, ApplyServerStoresOnlyAGoodAddressTrimmed) {
  const struct {
    const char* name;
    QString draft;
    QStringList stored;
    QString error;
  } cases[] = {
      {"spaces around an https address", QStringLiteral(" https://Other.Test/api \n"),
       {QStringLiteral("https://Other.Test/api")}, {}},
      {"http on this machine", QStringLiteral("http://[::1]:8080"), {QStringLiteral("http://[::1]:8080")}, {}},
      {"http elsewhere", QStringLiteral("http://10.0.0.2"), {},
       QStringLiteral("Use an https address, such as ") + SettingsModel::defaultServer() + u'.'},
      {"no scheme", QStringLiteral("brain.test"), {},
       QStringLiteral("Use an https address, such as ") + SettingsModel::defaultServer() + u'.'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An accepted address from the case before has been written into server, so each case puts the
    // stored one back before its model is made.
    server = QStringLiteral("https://brain.test");
    changes.clear();
    auto model = make();
    EXPECT_FALSE(model->canApply());  // the field holds the stored address
    model->setServerDraft(c.draft);
    EXPECT_TRUE(model->canApply());
    model->applyServer();
    EXPECT_EQ(changes, c.stored);
    EXPECT_EQ(model->serverError().value_or(QString()), c.error);
    if (c.stored.isEmpty()) {
      EXPECT_EQ(model->serverDraft(), c.draft);  // the field keeps what was typed
      EXPECT_EQ(server, u"https://brain.test");
      model->setServerDraft(c.draft + u'x');  // typing takes the message away
      EXPECT_FALSE(model->serverError());
    } else {
      EXPECT_EQ(model->serverDraft(), c.stored.front());
      EXPECT_FALSE(model->canApply());
    }
  }
}

TEST_F(SettingsModelTest, ATrailingSpaceEnablesApplyWhichPutsTheTrimmedTextBack) {
  auto model = make();
  // One trailing space makes the draft differ from the stored text, so canApply has to compare it
  // untrimmed. Applying passes on the trimmed address even though it equals the stored one, then
  // puts it into the field, which turns canApply off again.
  model->setServerDraft(server + u' ');
  EXPECT_TRUE(model->canApply());
  model->applyServer();
  EXPECT_EQ(changes, QStringList{QStringLiteral("https://brain.test")});
  EXPECT_EQ(model->serverDraft(), u"https://brain.test");
  EXPECT_FALSE(model->canApply());
}

TEST_F(SettingsModelTest, LoadsModelsThenTokensThenTheCatalogueOneAtATime) {
  auto model = make();
  EXPECT_EQ(paths(), (std::vector<QString>{QStringLiteral("GET ") + kModelsPath, QStringLiteral("GET ") + kTokensPath, QStringLiteral("GET ") + kCatalogPath}));
  // The high mark of 1 shows that the three loads follow one another; the order in paths() could
  // look the same if they overlapped.
  EXPECT_EQ(holding->maxInFlight, 1);
  ASSERT_EQ(model->models().size(), 1U);
  EXPECT_EQ(model->models()[0].model, u"gpt-a");
  ASSERT_EQ(model->tokens().size(), 1U);
  ASSERT_TRUE(model->catalog());
  // The catalogue is public: it never carries the sign-in.
  EXPECT_TRUE(script->requests()[2].header("Authorization").isNull());
  EXPECT_EQ(script->requests()[0].header("Authorization"), "Bearer tok");

  // Loaded once per showing of the page.
  QCoro::waitFor(model->reloadTask());
  QCoro::waitFor(model->reloadTask());
  EXPECT_EQ(script->count("GET", kCatalogPath), 1U);
  EXPECT_EQ(script->count("GET", kModelsPath), 3U);
}

TEST_F(SettingsModelTest, ASignedOutPageSendsNothing) {
  // The token goes before make, so the load at construction is covered as well as the explicit
  // reload. Not even the public catalogue is fetched while signed out.
  token.reset();
  auto model = make();
  EXPECT_TRUE(script->requests().empty());
  QCoro::waitFor(model->reloadTask());
  EXPECT_TRUE(script->requests().empty());
}

TEST_F(SettingsModelTest, FailuresKeepTheRowsAndAFailedCatalogueIsTriedAgain) {
  auto model = make();
  // These answers are set after make, so the first load has filled the rows and the failures have
  // something to keep. One list fails with a status and a message, the other with no connection,
  // and each has its own error.
  script->on("GET", kModelsPath, {Scripted::json(500, R"({"error":"models are down"})")});
  script->on("GET", kTokensPath, {Scripted::noConnection()});
  script->on("GET", kCatalogPath, {Scripted::json(503, "{}"), Scripted::json(200, kSettingsCatalog)});
  QCoro::waitFor(model->reloadTask());
  ASSERT_TRUE(model->modelsError());
  EXPECT_TRUE(model->modelsError()->contains(QStringLiteral("models are down"))) << model->modelsError()->toStdString();
  EXPECT_TRUE(model->tokensError());
  EXPECT_EQ(model->models().size(), 1U);  // the last good rows stay below the notice
  EXPECT_EQ(model->tokens().size(), 1U);

  // A later good load clears the notices.
  script->on("GET", kModelsPath, {Scripted::json(200, kSettingsModelsB)});
  script->on("GET", kTokensPath, {Scripted::json(200, kSettingsTokensB)});
  QCoro::waitFor(model->reloadTask());
  EXPECT_FALSE(model->modelsError());
  EXPECT_FALSE(model->tokensError());
  EXPECT_EQ(model->models()[0].model, u"sonnet-b");
}

TEST_F(SettingsModelTest, ACatalogueFailureIsSilentAndRetriedByTheNextLoad) {
  // The first load takes the 503 and the reload the 200, which makes two catalogue requests. After
  // a failure catalog stays empty and the next load asks again, while modelsError is left unset.
  script->on("GET", kCatalogPath, {Scripted::json(503, "{}"), Scripted::json(200, kSettingsCatalog)});
  auto model = make();
  EXPECT_FALSE(model->catalog());
  EXPECT_FALSE(model->modelsError());
  QCoro::waitFor(model->reloadTask());
  EXPECT_TRUE(model->catalog());
  EXPECT_EQ(script->count("GET", kCatalogPath), 2U);
}

TEST_F(SettingsModelTest, AnOlderLoadNeverOverwritesANewerOne) {
  holding->heldPath = kModelsPath;
  holding->holdCount = 1;
  // The reload passes the hold and takes B, then the first load is released and takes A. If the
  // last answer to arrive won, the row would fall back to gpt-a.
  script->on("GET", kModelsPath, {Scripted::json(200, kSettingsModelsB), Scripted::json(200, kSettingsModelsA)});
  auto model = std::make_unique<SettingsModel>(access());  // its first load waits on the models
  QCoro::waitFor(model->reloadTask());                      // a second one passes it
  ASSERT_EQ(model->models().size(), 1U);
  EXPECT_EQ(model->models()[0].model, u"sonnet-b");
  holding->release();
  settle();
  EXPECT_EQ(model->models()[0].model, u"sonnet-b");  // the older answer came last and was dropped
  EXPECT_EQ(script->count("GET", kModelsPath), 2U);
}

TEST_F(SettingsModelTest, AnotherWorkspaceOrServerDropsTheRowsAndLoadsAgain) {
  const struct {
    const char* name;
    bool switchWorkspace;
    bool moveServer;
    std::size_t catalogueLoads;
  } cases[] = {
      {"workspace switched while signed in", true, false, 1},
      {"server changed", false, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The three are replaced together: the new holding transport keeps its own pointer to the new
    // script, and client() reads transport at each call. Fresh objects also start held and the
    // request counts from zero.
    script = std::make_shared<ScriptedTransport>();
    holding = std::make_shared<SettingsHoldingTransport>(script);
    transport = holding;
    // The first load answers A; of the two held ones the newer goes on first and gets B, the
    // older last and gets A again.
    script->on("GET", kModelsPath, {Scripted::json(200, kSettingsModelsA), Scripted::json(200, kSettingsModelsB),
                                    Scripted::json(200, kSettingsModelsA)});
    script->on("GET", kTokensPath, {Scripted::json(200, kSettingsTokensA), Scripted::json(200, kSettingsTokensB)});
    script->on("GET", kCatalogPath, {Scripted::json(200, kSettingsCatalog)});
    server = QStringLiteral("https://brain.test");
    activeId = QStringLiteral("A");
    auto model = make();
    ASSERT_EQ(model->models()[0].model, u"gpt-a");

    // The first workspace's load is still on its way when the account changes.
    holding->heldPath = kModelsPath;
    // Gate 0 takes the reload below, made for the old account, and gate 1 the load that
    // followAccount starts. In the server case the reload between them must send nothing, or it
    // would take gate 1 itself.
    holding->holdCount = holding->held + 2;
    model->reload();
    if (c.moveServer) {
      server = QStringLiteral("https://other.test");
      model->followServer();
      // Until the account model follows, nothing is shown and nothing is sent.
      EXPECT_TRUE(model->models().empty());
      EXPECT_TRUE(model->tokens().empty());
      EXPECT_FALSE(model->catalog());
      model->reload();
    }
    if (c.switchWorkspace) activeId = QStringLiteral("B");
    model->followAccount();
    EXPECT_TRUE(model->models().empty());  // never A's rows under B, nor the old server's under the new one
    EXPECT_TRUE(model->tokens().empty());
    settle();
    // The newer load goes on first and takes B. The older one then takes A after the page already
    // shows its rows, so sonnet-b staying in place proves that the late answer was dropped.
    holding->release(1);
    settle();
    holding->release(0);
    settle();
    ASSERT_EQ(model->models().size(), 1U);
    EXPECT_EQ(model->models()[0].model, u"sonnet-b");
    EXPECT_EQ(model->tokens()[0].prefix, u"vlm_b");
    // A workspace switch keeps the catalogue, so it is loaded once. A server change drops it, so
    // it is fetched again for the new address and the count is 2.
    EXPECT_EQ(script->count("GET", kCatalogPath), c.catalogueLoads);
  }
}

TEST_F(SettingsModelTest, SigningOutKeepsTheRowsAndSigningInLoads) {
  auto model = make();
  token.reset();
  // Losing the token neither clears the rows nor sends a models request, so the count stays at 1.
  // Its return starts a load although the workspace id is still A: signing in is a change by
  // itself.
  model->followAccount();
  settle();
  EXPECT_EQ(model->models().size(), 1U);
  EXPECT_EQ(script->count("GET", kModelsPath), 1U);
  token = QStringLiteral("tok");
  model->followAccount();
  settle();
  EXPECT_EQ(script->count("GET", kModelsPath), 2U);
  model->followAccount();  // nothing changed: no load
  settle();
  EXPECT_EQ(script->count("GET", kModelsPath), 2U);
}

TEST_F(SettingsModelTest, DisconnectAndRevokeReloadWhetherOrNotTheyWorked) {
  // errorShown follows the reload, not the removal: a 403 followed by a good reload ends with no
  // error, while a failed reload shows its own text and not the refusal's.
  const struct {
    const char* name;
    bool revoke;
    int status;
    bool reloadWorks;
    bool errorShown;
  } cases[] = {
      {"disconnect refused, reload loads", false, 403, true, false},
      {"disconnect refused, reload fails too", false, 403, false, true},
      {"revoke done", true, 204, true, false},
      {"revoke refused, reload fails too", true, 403, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script = std::make_shared<ScriptedTransport>();
    holding = std::make_shared<SettingsHoldingTransport>(script);
    transport = holding;
    script->on("GET", kModelsPath, {Scripted::json(200, kSettingsModelsA)});
    script->on("GET", kTokensPath, {Scripted::json(200, kSettingsTokensA)});
    script->on("GET", kCatalogPath, {Scripted::json(200, kSettingsCatalog)});
    auto model = make();
    // The token prefix holds a slash, which must go out as %2F to stay within one path segment.
    // The script is keyed by the decoded path, so the DELETE entry below has the plain slash.
    const QString removalPath = c.revoke ? QStringLiteral("/v1/tokens/vlm_a%2Fx") : QStringLiteral("/v1/models/triage");
    script->on("DELETE", c.revoke ? QStringLiteral("/v1/tokens/vlm_a/x") : QStringLiteral("/v1/models/triage"),
               {Scripted::json(c.status, R"({"error":"not an admin"})")});
    if (!c.reloadWorks) {
      script->on("GET", kModelsPath, {Scripted::json(500, R"({"error":"reload failed"})")});
      script->on("GET", kTokensPath, {Scripted::json(500, R"({"error":"reload failed"})")});
    }
    // The size before the removal is the index of the DELETE in the script's list. The reloads of
    // models and tokens come right after it, whichever of the two was changed.
    const std::size_t before = script->requests().size();
    if (c.revoke) {
      QCoro::waitFor(model->revokeTask(QStringLiteral("vlm_a/x")));
    } else {
      QCoro::waitFor(model->disconnectTask(api::ModelRole::Triage));
    }
    const auto sent = paths();
    ASSERT_GE(sent.size(), before + 3);
    EXPECT_EQ(sent[before].left(7), u"DELETE ");
    EXPECT_EQ(script->requests()[before].url.toString(QUrl::FullyEncoded).endsWith(removalPath), true)
        << script->requests()[before].url.toString().toStdString();
    EXPECT_EQ(sent[before + 1], QStringLiteral("GET ") + kModelsPath);
    EXPECT_EQ(sent[before + 2], QStringLiteral("GET ") + kTokensPath);
    const auto& error = c.revoke ? model->tokensError() : model->modelsError();
    EXPECT_EQ(error.has_value(), c.errorShown);
    if (error) {
      EXPECT_TRUE(error->contains(QStringLiteral("reload failed"))) << error->toStdString();
    }
  }
}

TEST_F(SettingsModelTest, TheSheetOpensForOneRoleWithItsConnectionAndReloadsThePageBeforeClosing) {
  script->on("GET", kModelsPath,
             {Scripted::json(200, R"([{"role":"main","provider":"custom","model":"m","base_url":"https://llm.test/v1"}])")});
  script->on("PUT", QStringLiteral("/v1/models/main"), {Scripted::json(200, R"({"role":"main","provider":"custom","model":"m2"})")});
  auto model = make();
  // Counts changes of the open sheet: one on opening and one on closing make the final 2. The
  // second edit is ignored while a sheet is open and must not add a signal.
  QSignalSpy opened(model.get(), &SettingsModel::editorChanged);
  model->edit(static_cast<int>(api::ModelRole::Main));
  ModelEditorModel* editor = model->editor();
  ASSERT_NE(editor, nullptr);
  model->edit(static_cast<int>(api::ModelRole::Triage));  // one sheet at a time
  EXPECT_EQ(model->editor(), editor);
  EXPECT_EQ(editor->provider(), u"custom");
  EXPECT_EQ(editor->baseURL(), u"https://llm.test/v1");
  EXPECT_TRUE(editor->apiKey().isEmpty());

  const std::size_t loadsBefore = script->count("GET", kModelsPath);
  editor->setApiKey(QStringLiteral("sk-live-secret"));
  editor->setModel(QStringLiteral("m2"));
  std::optional<std::size_t> loadsAtClose;
  // The count is taken inside the closed signal, because once the task has ended it could no
  // longer tell whether the reload came before the closing or after it.
  QObject::connect(editor, &ModelEditorModel::closed, [&] { loadsAtClose = script->count("GET", kModelsPath); });
  QCoro::waitFor(editor->connectModelTask());
  EXPECT_EQ(loadsAtClose, loadsBefore + 1);  // reloaded before it closed
  EXPECT_EQ(model->editor(), nullptr);
  EXPECT_EQ(opened.count(), 2);
}

TEST_F(SettingsModelTest, TheSettingsPageLeavesAsAnAddressToOpen) {
  server = QStringLiteral("https://brain.test/team/");
  auto model = make();
  QSignalSpy opened(model.get(), &SettingsModel::openUrlRequested);
  model->openSettingsWebPage();
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened[0][0].toUrl(), QUrl(QStringLiteral("https://brain.test/team/settings.html")));
}


// Signed in while the service will not say to what: its identity answer fails and a usage
// answer names no workspace. The Workspace card's "Current" row still names the saved
// workspace (or only that someone is signed in), never "Not signed in".
TEST(SettingsCurrentWorkspace, SignedInItNamesTheSavedWorkspaceWhenTheServiceDoesNot) {
  const struct {
    const char* name;
    bool labelled;
    QString current;
  } cases[] = {{"a saved workspace", true, QStringLiteral("Alpha (A)")}, {"an unlabelled sign-in", false, QStringLiteral("Signed in")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WorkspaceRig rig;
    rig.markCLIChecked();
    if (c.labelled) {
      rig.save(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    } else {
      rig.saveUnlabelled(QStringLiteral("tu"));
    }
    accounts::WorkspaceModel& workspace = rig.make();
    ASSERT_TRUE(workspace.signedIn());
    rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(500, R"({"error":"down"})")});
    rig.network->on("GET", QStringLiteral("/v1/usage/daily"), {Scripted::json(200, R"({"days":[]})")});
    QCoro::waitFor(workspace.refreshIdentityTask());
    usage::UsageModel usage(workspace);
    usage.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !usage.loading(); }, 5000));
    // This is the premise of the test: had either answer supplied a workspace id, the fallback to
    // the saved workspace would go untried.
    ASSERT_EQ(workspace.workspaceId(), std::nullopt);

    // The three server entries come back empty, so they are filled before the page is built. The
    // callbacks hold references to rig and workspace; page is declared after both and so is
    // destroyed first.
    SettingsAccess access = workspaceSettingsAccess(workspace);
    access.server = [&rig] { return rig.host.server; };
    access.serverText = [&rig] { return rig.host.server.toString(); };
    access.changeServer = [](const QString&) {};
    SettingsModel page(std::move(access));
    EXPECT_EQ(page.currentWorkspace(), c.current);
    EXPECT_FALSE(page.identityKnown());  // drawn as not confirmed
    EXPECT_EQ(page.connectedAs(), u"\u2014");
    QCoreApplication::processEvents();
  }
}

}  // namespace
}  // namespace velmora::kit::settings
