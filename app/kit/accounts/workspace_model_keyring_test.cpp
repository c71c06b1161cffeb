// The workspace model against a real, throw-away keyring (run through with_keyring.sh):
// the program's own sign-in adopted for real, and a run on canned answers that leaves the
// user's sign-ins alone.
// First: glib names a member `signals`, which Qt's headers turn into a keyword.
#include "support/secret_service.hpp"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "kit/accounts/canned_keyring.hpp"
#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/network_transport.hpp"
#include "kit/files/config_home.hpp"
#include "support/fake_service.hpp"

namespace velmora::kit::accounts {
namespace {

using velmora::testing::FakeService;
using velmora::testing::Reply;

// The configuration folder pointed at a temporary one for the test's duration.
class ScopedConfigHome {
 public:
  ScopedConfigHome() : before_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", folder_.path().toUtf8()); }
  ~ScopedConfigHome() { qputenv("XDG_CONFIG_HOME", before_); }

 private:
  QTemporaryDir folder_;
  QByteArray before_;
};

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a workspace model of `server` is made with besides its keyring worker.
struct ModelParts {
  ModelParts(const QUrl& server, std::shared_ptr<api::HTTPTransport> network) {
    host.server = server;
    options.network = std::move(network);
  }
  testing::RecordingWorkspaceHost host;
  events::AppEvents events;
  testing::RecordingUrlOpener opener;
  WorkspaceModelOptions options;
};

std::optional<QString> keyringToken(const QString& service, const QString& account) {
  auto read = KeychainTokenStore(service, account).read();
  return read ? *read : std::nullopt;
}

TEST(KeychainRealWorkspaceModel, AFixtureRunLeavesTheUsersSignInsAlone) {
  VELMORA_NEED_SECRET_SERVICE();
  ScopedConfigHome config;
  const QUrl server(QStringLiteral("https://fixture-run.test/%1").arg(::getpid()));
  const QString settings = files::settingsFilePath();
  {
    KeyringWorker user(settings);  // the user's own sign-ins, as the app keeps them
    QCoro::waitFor(user.withDirectory(server, [](WorkspaceDirectory& d) {
      ASSERT_TRUE(d.save(QStringLiteral("real-token"), {QStringLiteral("w1"), QStringLiteral("Mine")}, true));
      d.setDefaultId(QStringLiteral("w1"));
      d.setCliSignInChecked(true);
    }));
  }
  const QByteArray before = fileBytes(settings);
  ASSERT_FALSE(before.isEmpty());
  const QString account = WorkspaceDirectory::account(server, QStringLiteral("w1"));

  CannedKeyring fixture;
  testing::RecordingWorkspaceHost host;
  host.server = server;
  events::AppEvents events;
  testing::RecordingUrlOpener opener;
  QTemporaryDir answers;
  WorkspaceModelOptions options;
  options.cannedFolder = answers.path();
  options.network = std::make_shared<testing::ScriptedTransport>();
  {
    WorkspaceModel model(fixture.worker(), host, events, opener, options);
    QCoro::waitFor(fixture.worker().withDirectory(server, [](WorkspaceDirectory& d) {
      (void)d.save(QStringLiteral("fixture-only"), {QStringLiteral("w2"), QStringLiteral("Canned")}, false);
    }));
    // Every operation that changes saved sign-ins, in fixture mode.
    QCoro::waitFor(model.switchToTask(QStringLiteral("w2")));
    QCoro::waitFor(model.setDefaultTask(QStringLiteral("w2")));
    QCoro::waitFor(model.signOutTask());
    QCoro::waitFor(model.removeTask(QStringLiteral("w1")));
    QCoro::waitFor(model.changeServerTask());
    QCoro::waitFor(model.importCLISignInTask());
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(fileBytes(settings), before);
  EXPECT_EQ(keyringToken(QString::fromLatin1(KeychainTokenStore::appService), account), u"real-token");
  EXPECT_EQ(keyringToken(QString::fromLatin1(KeychainTokenStore::appService),
                         WorkspaceDirectory::account(server, QStringLiteral("w2"))),
            std::nullopt);
  (void)KeychainTokenStore(QString::fromLatin1(KeychainTokenStore::appService), account).remove();
}

// `velmora login` for real, then the app takes its sign-in over: once per server by
// itself, and when asked, keeping a default the user chose.
TEST(KeychainRealWorkspaceModel, AdoptsTheSignInThatTheProgramSaved) {
  VELMORA_NEED_SECRET_SERVICE();
  ScopedConfigHome config;
  FakeService service;
  service.on("POST", "/v1/device-auth/code",
             Reply::json(200, R"({"device_code":"dc","user_code":"ABCD-EFGH","verification_uri":"https://v/d","interval":0})"));
  service.on("POST", "/v1/device-auth/token", Reply::json(200, R"({"access_token":"cli-real-token"})"));
  service.on("GET", "/v1/me",
             Reply::json(200, testing::meBody(QStringLiteral("wcli"), QStringLiteral("From CLI")).toStdString()));
  const QString url = QString::fromStdString(service.url());
  QTemporaryDir home;
  QProcess login;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home.path());
  login.setProcessEnvironment(environment);
  login.start(QStringLiteral(VELMORA_BIN), {QStringLiteral("--api-url"), url + u'/', QStringLiteral("--json"),
                                            QStringLiteral("login")});
  ASSERT_TRUE(login.waitForFinished(60000));
  ASSERT_EQ(login.exitCode(), 0) << login.readAllStandardError().toStdString();
  ASSERT_EQ(keyringToken(QString::fromLatin1(KeychainTokenStore::cliService), url), u"cli-real-token");

  const QUrl server(url + u'/');
  KeyringWorker worker(files::settingsFilePath());
  // Another saved workspace, made the default by the user.
  QCoro::waitFor(worker.withDirectory(server, [](WorkspaceDirectory& d) {
    ASSERT_TRUE(d.save(QStringLiteral("mine-token"), {QStringLiteral("mine"), QStringLiteral("Mine")}, true));
  }));
  ModelParts parts(server, std::make_shared<api::NetworkTransport>());
  auto& [host, events, opener, options] = parts;
  {
    // The start-up migration adopts it as the default, without moving the window.
    WorkspaceModel model(worker, host, events, opener, options);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.workspaces().size() == 2; }, 20000));
    EXPECT_EQ(model.activeId(), u"mine");
    EXPECT_EQ(model.defaultId(), u"wcli");
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.recorded.size() == 1; }, 20000));
    EXPECT_EQ(keyringToken(QString::fromLatin1(KeychainTokenStore::appService),
                           WorkspaceDirectory::account(server, QStringLiteral("wcli"))),
              u"cli-real-token");
    host.answers.push_back(true);
    QCoro::waitFor(model.setDefaultTask(QStringLiteral("mine")));
  }
  const std::size_t asked = service.requests("GET", "/v1/me").size();
  {
    // Settled for this server: a new start reads nothing of the program.
    WorkspaceModel model(worker, host, events, opener, options);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.loaded(); }, 20000));
    QCoro::waitFor(model.reloadTask());
    EXPECT_EQ(service.requests("GET", "/v1/me").size(), asked);
    // Asked for, it is adopted and made active; the chosen default stays.
    QCoro::waitFor(model.importCLISignInTask());
    EXPECT_EQ(model.signIn(), WorkspaceModel::SignIn::idle());
    EXPECT_EQ(model.activeId(), u"wcli");
    EXPECT_EQ(model.defaultId(), u"mine");
  }
  for (const char* id : {"mine", "wcli"}) {
    (void)KeychainTokenStore(QString::fromLatin1(KeychainTokenStore::appService),
                             WorkspaceDirectory::account(server, QString::fromLatin1(id)))
        .remove();
  }
  (void)KeychainTokenStore(QString::fromLatin1(KeychainTokenStore::cliService), url).remove();
}

// Only under kit_keyring_locked, whose keyring is its own: a login that left the keyring
// locked. The app's saved sign-in and the program's read as locked, never as missing: the
// window says so, and taking the program's sign-in over does not claim it has none.
TEST(KeychainLockedWorkspaceModel, ALockedKeyringIsNeverNoSignIn) {
  VELMORA_NEED_SECRET_SERVICE();
  if (std::getenv("VELMORA_KEYRING_MAY_LOCK") == nullptr) GTEST_SKIP() << "only kit_keyring_locked may lock";
  ASSERT_TRUE(velmora::testing::unlock_keyring());
  ScopedConfigHome config;
  const QUrl server(QStringLiteral("https://locked.test/%1").arg(::getpid()));
  KeyringWorker worker(files::settingsFilePath());
  QCoro::waitFor(worker.withDirectory(server, [](WorkspaceDirectory& d) {
    ASSERT_TRUE(d.save(QStringLiteral("saved-token"), {QStringLiteral("w1"), QStringLiteral("One")}, true));
    d.setDefaultId(QStringLiteral("w1"));
    d.setCliSignInChecked(true);
  }));
  ASSERT_TRUE(velmora_keyring::store("app.velmora.cli", KeychainTokenStore::account(server).toStdString(), "cli-token"));
  ASSERT_TRUE(velmora::testing::lock_keyring());

  ModelParts parts(server, std::make_shared<testing::ScriptedTransport>());
  WorkspaceModel model(worker, parts.host, parts.events, parts.opener, parts.options);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.loaded(); }, 20000));
  EXPECT_FALSE(model.signedIn());
  EXPECT_EQ(model.keyringProblem(),
            u"Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try again.");
  EXPECT_EQ(model.keyringProblemLine(), u"Keyring locked");
  QCoro::waitFor(model.importCLISignInTask());
  EXPECT_EQ(model.signIn(), WorkspaceModel::SignIn::failed(QStringLiteral(
                                "Your keyring is locked, so Velmora could not read the CLI's sign-in. Unlock it, then "
                                "try again.")));
}

}  // namespace
}  // namespace velmora::kit::accounts
