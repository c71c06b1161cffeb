// First: glib names a member `signals`, which Qt's headers turn into a keyword.
#include "support/secret_service.hpp"

// The sync controller with the real program, the fake service and a real keyring (run
// through with_keyring.sh under dbus-run-session).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <set>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/network_transport.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/events/app_events.hpp"
#include "kit/platform/testing/platform_doubles.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "kit/sync_control/bar_workspace_host.hpp"
#include "kit/sync_control/testing/manual_timers.hpp"
#include "kit/tray/tray_menu.hpp"
#include "support/fake_service.hpp"
#include "support/upload_gate.hpp"

namespace velmora::kit::testing {
namespace {

using namespace std::chrono_literals;
using velmora::testing::FakeService;
using velmora::testing::Recorded;
using velmora::testing::Reply;
using velmora::testing::UploadGate;

std::string claudeTranscript(const std::string& id, const std::string& cwd) {
  const auto line = [](const nlohmann::json& j) { return j.dump() + "\n"; };
  return line({{"type", "user"}, {"sessionId", id}, {"cwd", cwd}, {"uuid", "u1"}, {"parentUuid", nullptr},
               {"timestamp", "2025-10-30T11:47:34.979Z"}, {"message", {{"role", "user"}, {"content", "Fix the build"}}}}) +
         line({{"type", "assistant"}, {"sessionId", id}, {"cwd", cwd}, {"uuid", "u2"}, {"parentUuid", "u1"},
               {"timestamp", "2025-10-30T11:48:00.000Z"},
               {"message",
                {{"model", "claude-sonnet-4-5-20250929"}, {"id", "msg_1"}, {"type", "message"}, {"role", "assistant"},
                 {"content", {{{"type", "text"}, {"text", "Done."}}}}}}});
}

// The device-authorization answer, with the page the browser is sent to.
std::string barSystemDeviceCode(const std::string& server) {
  return nlohmann::json{{"device_code", "dc-1"},
                        {"user_code", "WDJB-MJHT"},
                        {"verification_uri", server + "/device"},
                        {"verification_uri_complete", server + "/device?code=WDJB-MJHT"},
                        {"interval", 0}}
      .dump();
}

bool barSystemWaitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 60'000); }

// What the tray shows now.
tray::MenuInput trayInput(const sync_control::BarModel& m) {
  tray::MenuInput input;
  m.fillMenu(input, QDateTime::currentDateTimeUtc());
  return input;
}

class BarWholeSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMORA_NEED_SECRET_SERVICE();
    ASSERT_TRUE(QDir().mkpath(app()));
    service.on("POST", "/v1/pages/sources", [this](const Recorded& request) {
      const std::string path = nlohmann::json::parse(request.body, nullptr, false).value("path", "");
      if (failing.contains(path)) return Reply::json(500, R"({"error":"storage is down"})");
      return Reply::json(200, R"({"id":"src_)" + std::to_string(++sources) + R"(","created":true})");
    });
    service.on("POST", "/v1/notes", Reply::json(200, R"({"id":"note_1","url":"https://brain.example/n/1"})"));
    keyring = std::make_unique<accounts::KeyringWorker>(root.filePath(QStringLiteral("config/Velmora/VelmoraBar.conf")));
    // Each run keys its keyring items by this server; a fresh port keeps runs apart.
    server = QUrl(QString::fromStdString(service.url()));
  }

  void TearDown() override {
    model.reset();
    if (!keyring) return;
    for (const QString& id : saved) {
      auto removing = keyring->withDirectory(server, [id](accounts::WorkspaceDirectory& d) { return d.remove(id); });
      QCoro::waitFor(std::move(removing));
    }
  }

  QString home() const { return root.filePath(QStringLiteral("home")); }
  QString app() const { return root.filePath(QStringLiteral("home/work/app")); }
  QString transcript(const QString& id) const {
    QString dashed = app();
    dashed.replace(u'/', u'-');
    return QDir(home()).filePath(QStringLiteral(".claude/projects/") + dashed + u'/' + id + QStringLiteral(".jsonl"));
  }
  void addTranscript(const QString& id) const {
    const QString path = transcript(id);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(claudeTranscript(id.toStdString(), app().toStdString())));
  }
  void saveWorkspace(const QString& id, const QString& token, bool asDefault) {
    auto saving = keyring->withDirectory(server, [id, token, asDefault](accounts::WorkspaceDirectory& d) {
      const bool ok = d.save(token, {id, id.toUpper()}, true).has_value();
      if (asDefault) d.setDefaultId(id);
      return ok;
    });
    ASSERT_TRUE(QCoro::waitFor(std::move(saving)));
    saved << id;
  }

  sync_control::BarModel& make() {
    sync_control::BarOptions options;
    options.settingsPath = keyring->settingsPath();
    options.home = home();
    options.ledgerPath = root.filePath(QStringLiteral("data/sessions-ledger.json"));
    options.bundledCLI = QStringLiteral(VELMORA_BIN);
    options.environment = {{"HOME", home()}, {"PATH", "/usr/bin:/bin"}, {"XDG_CONFIG_HOME", root.filePath("config")}};
    for (const auto& [name, value] : velmora::testing::bus_env()) {
      options.environment[QString::fromStdString(name)] = QString::fromStdString(value);
    }
    options.startTicker = timers.starter();
    options.config.idle = 0;
    model = std::make_unique<sync_control::BarModel>(sync_control::BarServices{events, *keyring, prompter, opener, loginItem, &notifier},
                                            std::move(options));
    model->setServerURLText(server.toString());
    QSignalSpy projects(model.get(), &sync_control::BarModel::projectsUpdated);
    EXPECT_TRUE(projects.wait(30'000));
    return *model;
  }

  // Runs `act` and waits for the sync run it starts to end.
  bool sync(const std::function<void()>& act) {
    QSignalSpy synced(&events, &events::AppEvents::synced);
    act();
    return synced.wait(60'000);
  }
  // Opts the app folder in through the model, as the Add Project panel would.
  bool optIn() {
    QSignalSpy changed(&events, &events::AppEvents::projectsChanged);
    model->chooseAndAllow(app());
    return changed.wait(30'000);
  }
  std::vector<std::string> authorizations() const {
    std::vector<std::string> found;
    for (const Recorded& request : service.requests("POST", "/v1/pages/sources")) found.push_back(request.header("Authorization"));
    return found;
  }

  QTemporaryDir root;
  FakeService service;
  std::atomic<int> sources{0};
  std::set<std::string> failing;
  QUrl server;
  QStringList saved;
  std::unique_ptr<accounts::KeyringWorker> keyring;
  events::AppEvents events;
  ScriptedPrompter prompter;
  RecordingUrlOpener opener;
  MemoryLoginItem loginItem;
  RecordingNotifier notifier;
  ManualTimers timers;
  std::unique_ptr<sync_control::BarModel> model;
};

TEST_F(BarWholeSystem, TheSavedTokenReachesTheServiceOnAFullAndALiveSync) {
  saveWorkspace("acme", "tok-acme", true);
  addTranscript("first");
  sync_control::BarModel& m = make();
  ASSERT_TRUE(optIn());
  ASSERT_EQ(m.projects().size(), 1U);
  EXPECT_EQ(m.projects()[0].explicitWorkspace, u"acme");

  ASSERT_TRUE(sync([&] { m.syncNow(); }));
  EXPECT_EQ(m.errorMessage(), QString());
  EXPECT_EQ(authorizations(), std::vector<std::string>{"Bearer tok-acme"});
  EXPECT_EQ(m.ledger().entries().size(), 1U);

  addTranscript("second");
  m.transcriptChanged(transcript(QStringLiteral("second")));
  ASSERT_TRUE(sync([&] { timers.fire(15s); }));
  EXPECT_EQ(m.errorMessage(), QString());
  EXPECT_TRUE(m.failedFiles().empty());
  EXPECT_EQ(authorizations(), (std::vector<std::string>{"Bearer tok-acme", "Bearer tok-acme"}));
  const auto uploads = service.requests("POST", "/v1/pages/sources");
  ASSERT_EQ(uploads.size(), 2U);
  EXPECT_NE(uploads[1].body.find("second"), std::string::npos);
  EXPECT_EQ(m.ledger().entries().size(), 2U);
}

TEST_F(BarWholeSystem, APermanentServerErrorStillFillsTheLedgerWithWhatWentUp) {
  saveWorkspace("acme", "tok-acme", true);
  addTranscript("good");
  addTranscript("bad");
  failing.insert("claude_code session bad");
  sync_control::BarModel& m = make();
  ASSERT_TRUE(optIn());
  ASSERT_TRUE(sync([&] { m.syncNow(); }));
  EXPECT_EQ(m.phaseKind(), sync::SyncPhase::Kind::Error);
  EXPECT_TRUE(m.errorMessage().contains(u"failed to upload")) << m.errorMessage().toStdString();
  EXPECT_EQ(m.ledger().entries().size(), 1U);
  EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("data/sessions-ledger.json"))));
}

// The menu and the icon's tooltip both say why nothing went up.
TEST_F(BarWholeSystem, WithoutATokenTheMenuOffersSignIn) {
  addTranscript("first");
  sync_control::BarModel& m = make();
  auto allowing = m.runCLI({QStringLiteral("--json"), QStringLiteral("logs"), QStringLiteral("allow"), app()});
  const sync_control::RunOutcome allowed = QCoro::waitFor(std::move(allowing));
  ASSERT_TRUE(allowed && allowed->succeeded()) << (allowed ? allowed->standardError : allowed.error()).toStdString();
  ASSERT_TRUE(sync([&] { m.syncNow(); }));
  EXPECT_TRUE(m.needsSignIn()) << m.errorMessage().toStdString();
  ASSERT_EQ(m.held().size(), 1U);
  EXPECT_EQ(m.held()[0].message(), u"Sign in to sync 1 session");
  const tray::MenuInput input = trayInput(m);
  const tray::Menu menu = tray::buildMenu(input);
  const tray::MenuItem* signIn = tray::findItem(menu, QStringLiteral("sign-in"));
  ASSERT_NE(signIn, nullptr);
  EXPECT_EQ(signIn->label, u"Sign In\u2026");
  const tray::MenuItem* held = tray::findItem(menu, QStringLiteral("held:0"));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->label, u"\u26A0\uFE0E Sign in to sync 1 session");
  EXPECT_EQ(tray::trayToolTip(input), u"Velmora — not signed in\nSign in to sync 1 session\nLast sync just now");
}

TEST_F(BarWholeSystem, OptingInAsksOnlyAmongSeveralWorkspaces) {
  saveWorkspace("one", "t1", false);
  saveWorkspace("two", "t2", false);
  saveWorkspace("three", "t3", false);
  sync_control::BarModel& m = make();
  prompter.answers = {1};
  ASSERT_TRUE(optIn());
  ASSERT_EQ(prompter.questions.size(), 1);
  EXPECT_EQ(prompter.questions[0].buttons, (QStringList{"THREE", "ONE", "TWO"}));  // the active one first
  ASSERT_EQ(m.projects().size(), 1U);
  EXPECT_EQ(m.projects()[0].path, app());
  EXPECT_EQ(m.projects()[0].explicitWorkspace, u"one");
  EXPECT_EQ(m.projectsError(), std::nullopt);
}

// The program's own sign-in against the service's device endpoints, approved at the first poll.
class BarWholeSystemSignIn : public BarWholeSystem {
 protected:
  void SetUp() override {
    BarWholeSystem::SetUp();
    if (IsSkipped()) return;
    service.on("POST", "/v1/device-auth/code", Reply::json(200, barSystemDeviceCode(service.url())));
    service.on("POST", "/v1/device-auth/token", Reply::json(200, R"({"access_token":"cli-token"})"));
  }
  // Starts the sign-in and waits for the program's prompt to reach the model.
  static bool signInUntilPrompt(sync_control::BarModel& m) {
    m.signIn();
    return barSystemWaitUntil([&] { return !m.loginCode().isEmpty(); });
  }

  QSignalSpy synced{&events, &events::AppEvents::synced};
  QSignalSpy signedIn{&events, &events::AppEvents::cliSignedIn};
};

// The prompt reaches the menu and the browser; cancelling ends the program before it ever
// asks for the token, and nothing syncs.
TEST_F(BarWholeSystemSignIn, ACancelledSignInEndsTheProgramAndSyncsNothing) {
  sync_control::BarModel& m = make();
  ASSERT_TRUE(signInUntilPrompt(m));
  EXPECT_EQ(m.loginCode(), u"WDJB-MJHT");
  EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QString::fromStdString(service.url() + "/device?code=WDJB-MJHT"))});
  EXPECT_EQ(trayInput(m).loginCode, u"WDJB-MJHT");

  m.cancelSignIn();
  ASSERT_TRUE(barSystemWaitUntil([&] { return !m.signingIn(); }));
  EXPECT_EQ(m.phaseKind(), sync::SyncPhase::Kind::Idle);
  EXPECT_EQ(m.errorMessage(), QString());
  // The program would ask for the token after its poll interval (at least five seconds).
  QTest::qWait(6'000);
  EXPECT_TRUE(service.requests("POST", "/v1/device-auth/token").empty());
  EXPECT_EQ(signedIn.count(), 0);
  EXPECT_EQ(timers.fire(10s), 0);
  EXPECT_EQ(synced.count(), 0);
}

// Approved: the program ends with 0 and the model syncs exactly once, whether the adoption
// or the wait comes first and however often either comes.
TEST_F(BarWholeSystemSignIn, AnApprovedSignInSyncsOnce) {
  sync_control::BarModel& m = make();
  ASSERT_TRUE(signInUntilPrompt(m));
  EXPECT_EQ(opener.opened.size(), 1);
  ASSERT_TRUE(!signedIn.isEmpty() || signedIn.wait(60'000));
  EXPECT_FALSE(m.signingIn());
  EXPECT_TRUE(m.loginCode().isEmpty());
  EXPECT_EQ(m.errorMessage(), QString());
  EXPECT_EQ(service.requests("POST", "/v1/device-auth/token").size(), 1U);
  EXPECT_EQ(synced.count(), 0);  // not before the app has taken the sign-in over

  emit events.workspacesChanged();
  ASSERT_TRUE(synced.wait(60'000));
  timers.fire(10s);  // the wait ends too, and a late adoption comes
  emit events.workspacesChanged();
  QTest::qWait(500);
  EXPECT_EQ(synced.count(), 1);
  EXPECT_EQ(m.phaseKind(), sync::SyncPhase::Kind::Idle) << m.errorMessage().toStdString();
}

// The service issues the program a sign-in longer than the app can hand back to any run: the
// workspace model cannot take it over, and the menu says so instead of a sync that would hold
// every session as if nobody had signed in and call that a success.
TEST_F(BarWholeSystemSignIn, ASignInTheAppCannotUseIsSaidAndSyncsNothing) {
  service.on("POST", "/v1/device-auth/token",
             Reply::json(200, R"({"access_token":")" + std::string(17 * 1024, 'x') + R"("})"));
  addTranscript("first");
  sync_control::BarModel& m = make();
  sync_control::BarWorkspaceHost host(m);
  accounts::WorkspaceModelOptions options;
  options.network = std::make_shared<api::NetworkTransport>();
  accounts::WorkspaceModel workspace(*keyring, host, events, opener, options);
  ASSERT_TRUE(signInUntilPrompt(m));
  ASSERT_TRUE(!signedIn.isEmpty() || signedIn.wait(60'000));
  ASSERT_TRUE(barSystemWaitUntil([&] { return m.phaseKind() == sync::SyncPhase::Kind::Error; }));
  EXPECT_EQ(m.errorMessage(),
            u"The CLI's sign-in is longer than 16 KiB, too long for Velmora to use. Sign in here instead.");
  EXPECT_FALSE(workspace.signedIn());
  timers.fire(10s);  // the wait for the adoption ends: still no sync
  QTest::qWait(500);
  EXPECT_EQ(synced.count(), 0);
  EXPECT_TRUE(tray::trayToolTip(trayInput(m)).contains(u"too long for Velmora to use"));
  (void)velmora_keyring::erase("app.velmora.cli", service.url());
}

// Actions started in one turn rewrite the one opt-in file in turn: none is lost.
TEST_F(BarWholeSystem, ConcurrentAllowAndDenyBothLand) {
  saveWorkspace("acme", "tok-acme", true);
  const QString first = root.filePath(QStringLiteral("home/work/first"));
  const QString second = root.filePath(QStringLiteral("home/work/second"));
  for (const QString& folder : {first, second}) ASSERT_TRUE(QDir().mkpath(folder));
  sync_control::BarModel& m = make();
  ASSERT_TRUE(optIn());
  ASSERT_EQ(m.projects().size(), 1U);

  QSignalSpy changed(&events, &events::AppEvents::projectsChanged);
  m.setAllowed(first, true, QStringLiteral("acme"));
  m.setAllowed(app(), false, std::nullopt);
  m.setAllowed(second, true, QStringLiteral("acme"));
  ASSERT_TRUE(barSystemWaitUntil([&] { return changed.count() >= 3; }));
  EXPECT_EQ(m.projectsError(), std::nullopt) << m.projectsError()->toStdString();
  QStringList paths;
  for (const cli::SyncedProject& project : m.projects()) {
    paths << project.path;
    EXPECT_EQ(project.explicitWorkspace, u"acme") << project.path.toStdString();
  }
  paths.sort();
  EXPECT_EQ(paths, (QStringList{first, second}));
}

// Every upload numbered from 1; the `held`th waits at the gate before its answer.
void holdUpload(FakeService& service, int held, std::shared_ptr<UploadGate> gate, std::shared_ptr<std::atomic<int>> seen) {
  service.on("POST", "/v1/pages/sources", [held, gate, seen](const Recorded&) {
    const int n = ++*seen;
    if (n == held) gate->hold();
    return Reply::json(200, R"({"id":"src_)" + std::to_string(n) + R"(","created":true})");
  });
}

// Cancel Sync after two sessions went up: the tray says what the run did rather than "Not
// synced yet", the app's ledger holds them as the program's does, and the next run sends
// only the rest.
TEST_F(BarWholeSystem, ACancelledSyncSaysWhatItSentAndKeepsIt) {
  saveWorkspace("acme", "tok-acme", true);
  for (const char* id : {"s1", "s2", "s3", "s4"}) addTranscript(QString::fromLatin1(id));
  const auto gate = std::make_shared<UploadGate>();
  const auto seen = std::make_shared<std::atomic<int>>(0);
  holdUpload(service, 3, gate, seen);
  sync_control::BarModel& m = make();
  ASSERT_TRUE(optIn());

  m.syncNow();
  ASSERT_TRUE(barSystemWaitUntil([&] { return *seen >= 3; }));
  const bool ended = sync([&] { m.cancelSync(); });
  gate->release();
  ASSERT_TRUE(ended);
  EXPECT_EQ(m.phaseKind(), sync::SyncPhase::Kind::Idle);
  EXPECT_EQ(m.errorMessage(), QString());
  const tray::MenuInput input = trayInput(m);
  const tray::Menu menu = tray::buildMenu(input);
  const tray::MenuItem* line = tray::findItem(menu, QStringLiteral("last-sync"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->label, u"Sync cancelled just now: 2 sessions sent");
  EXPECT_EQ(m.ledger().entries().size(), 2U);
  EXPECT_TRUE(notifier.sent.isEmpty());

  service.on("POST", "/v1/pages/sources", Reply::json(200, R"({"id":"src_9","created":true})"));
  ASSERT_TRUE(sync([&] { m.syncNow(); }));
  EXPECT_EQ(m.errorMessage(), QString());
  ASSERT_TRUE(m.state().lastReport);
  EXPECT_EQ(m.state().lastReport->uploaded, 2);
  EXPECT_EQ(m.state().lastSyncLine(QDateTime::currentDateTimeUtc()), u"Last sync just now");
  EXPECT_EQ(m.ledger().entries().size(), 4U);
}

// A sync from a terminal holds the program's ledger: the app's run sends nothing and says so
// without a failure, then goes ahead once that one has ended, and no session goes up twice.
TEST_F(BarWholeSystem, ASyncBesideATerminalsWaitsForItAndSendsNothingTwice) {
  saveWorkspace("acme", "tok-acme", true);
  for (const char* id : {"s1", "s2", "s3"}) addTranscript(QString::fromLatin1(id));
  sync_control::BarModel& m = make();
  ASSERT_TRUE(optIn());
  const auto gate = std::make_shared<UploadGate>();
  const auto seen = std::make_shared<std::atomic<int>>(0);
  holdUpload(service, 1, gate, seen);

  // The terminal's run sees the sign-ins as the app hands them over, so it routes alike.
  QProcess terminal;
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("HOME"), home());
  environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("VELMORA_NO_KEYCHAIN"), QStringLiteral("1"));
  environment.insert(QStringLiteral("VELMORA_MULTI_WORKSPACE"), QStringLiteral("1"));
  environment.insert(QStringLiteral("VELMORA_DEFAULT_WORKSPACE"), QStringLiteral("acme"));
  environment.insert(QStringLiteral("VELMORA_TOKEN"), QStringLiteral("tok-acme"));
  environment.insert(QStringLiteral("VELMORA_TOKEN_ACME"), QStringLiteral("tok-acme"));
  terminal.setProcessEnvironment(environment);
  terminal.start(QStringLiteral(VELMORA_BIN), {QStringLiteral("--api-url"), server.toString(), QStringLiteral("logs"),
                                               QStringLiteral("sync")});
  ASSERT_TRUE(terminal.waitForStarted());
  ASSERT_TRUE(barSystemWaitUntil([&] { return *seen >= 1; }));

  const bool refused = sync([&] { m.syncNow(); });
  const int seenMeanwhile = *seen;
  gate->release();
  ASSERT_TRUE(refused);
  EXPECT_EQ(m.phaseKind(), sync::SyncPhase::Kind::Idle);
  EXPECT_EQ(m.errorMessage(), QString());
  EXPECT_EQ(m.state().notice(), u"Another sync is running");
  EXPECT_TRUE(notifier.sent.isEmpty());
  EXPECT_EQ(seenMeanwhile, 1);

  ASSERT_TRUE(terminal.waitForFinished(60'000));
  EXPECT_EQ(terminal.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(terminal.exitCode(), 0) << terminal.readAllStandardError().toStdString();
  int retried = 0;
  ASSERT_TRUE(sync([&] { retried = timers.fire(60s); }));
  EXPECT_EQ(retried, 1);
  EXPECT_EQ(m.errorMessage(), QString());
  EXPECT_EQ(m.state().notice(), std::nullopt);
  ASSERT_TRUE(m.state().lastReport);
  EXPECT_EQ(m.state().lastReport->unchanged, 3);
  std::multiset<std::string> sent;
  for (const Recorded& upload : service.requests("POST", "/v1/pages/sources")) {
    sent.insert(nlohmann::json::parse(upload.body, nullptr, false).value("path", ""));
  }
  EXPECT_EQ(sent, (std::multiset<std::string>{"claude_code session s1", "claude_code session s2",
                                              "claude_code session s3"}));
}

// Only under kit_keyring_locked, whose keyring is its own: the default workspace's sign-in is
// kept in a keyring that the login left locked. The sync does not run as if nobody were
// signed in (every session held, "Sign In…" offered): it stops and says the keyring is locked.
class KeychainLockedSync : public BarWholeSystem {
 protected:
  void SetUp() override {
    if (std::getenv("VELMORA_KEYRING_MAY_LOCK") == nullptr) GTEST_SKIP() << "only kit_keyring_locked may lock";
    BarWholeSystem::SetUp();
    if (!IsSkipped()) {
      ASSERT_TRUE(velmora::testing::unlock_keyring());
    }
  }
};

TEST_F(KeychainLockedSync, ALockedKeyringStopsTheSyncAndSaysSo) {
  const QString locked =
      QStringLiteral("Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try again.");
  saveWorkspace("acme", "tok-acme", true);
  addTranscript("first");
  sync_control::BarModel& m = make();
  ASSERT_TRUE(optIn());
  ASSERT_TRUE(velmora::testing::lock_keyring());

  ASSERT_TRUE(sync([&] { m.syncNow(); }));
  EXPECT_EQ(m.errorMessage(), locked);
  EXPECT_FALSE(m.needsSignIn());
  EXPECT_TRUE(m.held().empty());
  EXPECT_TRUE(service.requests("POST", "/v1/pages/sources").empty());
  const tray::MenuInput input = trayInput(m);
  const tray::Menu menu = tray::buildMenu(input);
  EXPECT_EQ(tray::findItem(menu, QStringLiteral("sign-in")), nullptr);
  const tray::MenuItem* error = tray::findItem(menu, QStringLiteral("error"));
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->toolTip.contains(locked) || error->label.contains(locked)) << error->label.toStdString();
  // The sync's own reading of the keyring told the tray: its first line says why.
  EXPECT_TRUE(tray::trayToolTip(input).startsWith(QStringLiteral("Velmora \u2014 keyring locked\nYour keyring is locked")))
      << tray::trayToolTip(input).toStdString();
}

// The first start, the keyring locked as a login without its password leaves it: the program
// signed in on its own, the app has no workspace on record. Nothing says "Sign in to …" or runs
// a sync without a token; the window, the tray and the sync say the keyring is locked; the
// take-over of the program's sign-in stays owed, and happens once the keyring opens.
class KeychainLockedFirstStart : public KeychainLockedSync {
 protected:
  void SetUp() override {
    KeychainLockedSync::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const QByteArray me = meBody(QStringLiteral("wcli"), QStringLiteral("From CLI"));
    identity->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, me)});
    service.on("GET", "/v1/me", Reply::json(200, me.toStdString()));  // the program confirms its default too
    addTranscript("first");
    ASSERT_TRUE(velmora_keyring::store("app.velmora.cli", accounts::KeychainTokenStore::account(server).toStdString(),
                                       "cli-token"));
    saved << QStringLiteral("wcli");
  }
  void TearDown() override {
    workspace.reset();
    host.reset();
    if (keyring) quiet();
    if (velmora::testing::unlock_keyring()) {
      (void)velmora_keyring::erase("app.velmora.cli", accounts::KeychainTokenStore::account(server).toStdString());
    }
    KeychainLockedSync::TearDown();
  }
  // The app as it starts: the sync controller (which opts the folder in on first use), then the
  // window's account model, whose start reads the saved sign-ins and tries the take-over.
  void start() {
    sync_control::BarModel& m = make();
    if (!optedIn) {
      auto allowing = m.runCLI({QStringLiteral("--json"), QStringLiteral("logs"), QStringLiteral("allow"), app()});
      const sync_control::RunOutcome allowed = QCoro::waitFor(std::move(allowing));
      ASSERT_TRUE(allowed && allowed->succeeded());
      optedIn = true;
    }
    host = std::make_unique<sync_control::BarWorkspaceHost>(m);
    accounts::WorkspaceModelOptions options;
    options.network = identity;
    workspace = std::make_unique<accounts::WorkspaceModel>(*keyring, *host, events, opener, options);
    ASSERT_TRUE(barSystemWaitUntil([&] { return workspace->loaded(); }));
    QCoro::waitFor(workspace->migrateCLISignInIfNeeded());  // in order behind the start's own
    QCoro::waitFor(m.readSignInTask());
  }
  void stop() {
    workspace.reset();
    host.reset();
    model.reset();
  }
  // Before the keyring daemon is replaced: no keyring call under way (an unlock prompt that loses
  // its daemon leaves the call hanging), and none that the last one's answer starts.
  void quiet() {
    for (int turn = 0; turn < 3; ++turn) {
      QTest::qWait(100);
      QCoro::waitFor(keyring->run([](accounts::KeyringWorker::Place&) {}));
    }
  }
  bool cliChecked() {
    return QCoro::waitFor(keyring->withDirectory(server, [](accounts::WorkspaceDirectory& d) { return d.cliSignInChecked(); }));
  }
  QString toolTip() const { return tray::trayToolTip(trayInput(*model)); }
  // While locked: what every place says, and that nothing synced or was taken over.
  void expectLockedEverywhere() {
    sync_control::BarModel& m = *model;
    EXPECT_FALSE(workspace->signedIn());
    EXPECT_EQ(workspace->keyringProblem(), kLocked);
    EXPECT_EQ(workspace->keyringProblemLine(), u"Keyring locked");
    EXPECT_EQ(toolTip(), QStringLiteral("Velmora \u2014 keyring locked\n") + kLocked + QStringLiteral("\nNot synced yet"));
    ASSERT_TRUE(sync([&] { m.syncNow(); }));
    EXPECT_EQ(m.errorMessage(), kLocked);
    EXPECT_FALSE(m.needsSignIn());
    EXPECT_TRUE(m.held().empty());
    EXPECT_FALSE(toolTip().contains(u"default")) << toolTip().toStdString();
    EXPECT_TRUE(service.requests("POST", "/v1/pages/sources").empty());
    EXPECT_TRUE(identity->requests().empty());
    EXPECT_FALSE(cliChecked());
  }
  // Opened: the program's sign-in taken over as the app's, and the sync goes as it.
  void expectTakenOverAndSyncing() {
    sync_control::BarModel& m = *model;
    // The take-over ends by handing the new default to the program, then marking itself done.
    ASSERT_TRUE(barSystemWaitUntil([&] { return workspace->signedIn() && !m.signInBlock() && cliChecked(); }));
    EXPECT_EQ(workspace->keyringProblem(), QString());
    EXPECT_EQ(workspace->activeId(), u"wcli");
    EXPECT_EQ(workspace->defaultId(), u"wcli");
    EXPECT_EQ(m.errorMessage(), QString());
    ASSERT_TRUE(sync([&] { m.syncNow(); }));
    EXPECT_EQ(m.errorMessage(), QString());
    EXPECT_EQ(authorizations(), std::vector<std::string>{"Bearer cli-token"});
  }

  const QString kLocked =
      QStringLiteral("Your keyring is locked, so Velmora could not read the CLI's sign-in. Unlock it, then try again.");
  std::shared_ptr<ScriptedTransport> identity = std::make_shared<ScriptedTransport>();
  std::unique_ptr<sync_control::BarWorkspaceHost> host;
  std::unique_ptr<accounts::WorkspaceModel> workspace;
  bool optedIn = false;
};

TEST_F(KeychainLockedFirstStart, AnUnlockWhileTheAppRunsRecoversWithoutARestart) {
  ASSERT_TRUE(velmora::testing::lock_keyring());
  start();
  expectLockedEverywhere();
  quiet();
  ASSERT_TRUE(velmora::testing::unlock_keyring());
  emit events.keyringMayHaveChanged();  // as the desktop's word of it, the menu or the window would
  expectTakenOverAndSyncing();
}

TEST_F(KeychainLockedFirstStart, AnUnlockBeforeTheNextStartRecoversThen) {
  ASSERT_TRUE(velmora::testing::lock_keyring());
  start();
  expectLockedEverywhere();
  stop();
  quiet();
  ASSERT_TRUE(velmora::testing::unlock_keyring());
  start();
  expectTakenOverAndSyncing();
}

}  // namespace
}  // namespace velmora::kit::testing
