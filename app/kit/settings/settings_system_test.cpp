// First: glib names a member `signals`, which Qt's headers turn into a keyword.
#include "support/secret_service.hpp"

// The Settings page over the app's own models, the real program in a temporary home and
// the fake service: the default picker's hand-off, the agent rows, the CLI row, where the
// API key goes, and (with a real keyring) signing out and removing a workspace.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/network_transport.hpp"
#include "kit/events/app_events.hpp"
#include "kit/platform/testing/platform_doubles.hpp"
#include "kit/runner/model_runner_workspaces.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/settings/model_editor_model.hpp"
#include "kit/settings/runner_card.hpp"
#include "kit/settings/settings_model.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "kit/sync_control/bar_runner_host.hpp"
#include "kit/sync_control/bar_workspace_host.hpp"
#include "support/fake_service.hpp"

namespace velmora::kit::settings {
namespace {

using velmora::testing::FakeService;
using velmora::testing::Reply;

const QString kSystemAgents = QStringLiteral(VELMORA_TEST_FIXTURES "/agents/");
const QByteArray kSystemApiKey = "sk-system-secret-5150";

bool settingsSystemWait(const std::function<bool()>& done) { return QTest::qWaitFor(done, 60'000); }

QByteArray settingsSystemRead(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The app's models as the app makes them, over one server of the fake service; the
// program found in the home's ~/.local/bin, the fake claude on PATH.
class SettingsWholeSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"home/.local/bin", "home/bin", "config"}) ASSERT_TRUE(QDir(root.path()).mkpath(folder));
    ASSERT_TRUE(QFile::link(QStringLiteral(VELMORA_BIN), home() + QStringLiteral("/.local/bin/velmora")));
    ASSERT_TRUE(QFile::link(kSystemAgents + QStringLiteral("claude"), home() + QStringLiteral("/bin/claude")));
    server = QUrl(QString::fromStdString(service.url()));
    keyring = makeKeyring(root.filePath(QStringLiteral("config/Velmora/VelmoraBar.conf")));
    saveWorkspace(QStringLiteral("acme"), QStringLiteral("tok-acme"), true);
    saveWorkspace(QStringLiteral("beta"), QStringLiteral("tok-beta"), false);
  }

  void TearDown() override {
    runner.reset();
    runnerWorkspaces.reset();
    runnerHost.reset();
    workspace.reset();
    workspaceHost.reset();
    bar.reset();
  }

  virtual std::unique_ptr<accounts::KeyringWorker> makeKeyring(const QString& settingsPath) {
    return std::make_unique<accounts::KeyringWorker>(settingsPath, stores.keyring());
  }

  QString home() const { return root.filePath(QStringLiteral("home")); }

  void saveWorkspace(const QString& id, const QString& token, bool activate) {
    auto saving = keyring->withDirectory(server, [id, token, activate](accounts::WorkspaceDirectory& d) {
      d.setCliSignInChecked(true);  // nothing of the program's own sign-in is adopted
      return d.save(token, {id, id.toUpper()}, activate).has_value();
    });
    ASSERT_TRUE(QCoro::waitFor(std::move(saving)));
  }

  void make() {
    sync_control::BarOptions options;
    options.settingsPath = keyring->settingsPath();
    options.home = home();
    options.ledgerPath = root.filePath(QStringLiteral("data/sessions-ledger.json"));
    options.environment = {{"HOME", home()},
                           {"PATH", home() + QStringLiteral("/bin:/usr/bin:/bin")},
                           {"XDG_CONFIG_HOME", root.filePath(QStringLiteral("config"))},
                           {"FAKE_CLAUDE_STATUS", R"({"loggedIn":true,"authMethod":"claude.ai","subscriptionType":"max"})"}};
    for (const auto& [name, value] : velmora::testing::bus_env()) {
      options.environment[QString::fromStdString(name)] = QString::fromStdString(value);
    }
    bar = std::make_unique<sync_control::BarModel>(sync_control::BarServices{events, *keyring, prompter, opener, loginItem}, std::move(options));
    QSignalSpy projects(bar.get(), &sync_control::BarModel::projectsUpdated);
    bar->setServerURLText(server.toString());
    ASSERT_TRUE(projects.wait(30'000));
    workspaceHost = std::make_unique<sync_control::BarWorkspaceHost>(*bar);
    accounts::WorkspaceModelOptions workspaceOptions;
    workspaceOptions.network = std::make_shared<api::NetworkTransport>();
    workspace = std::make_unique<accounts::WorkspaceModel>(*keyring, *workspaceHost, events, opener,
                                                           std::move(workspaceOptions));
    ASSERT_TRUE(settingsSystemWait([this] { return workspace->loaded(); }));
    QCoro::waitFor(workspace->reloadTask());
  }

  void makeRunner() {
    runnerHost = std::make_unique<sync_control::BarRunnerHost>(*bar);
    runnerWorkspaces = std::make_unique<runner::ModelRunnerWorkspaces>(*workspace);
    runnerSettings = std::make_unique<QSettings>(keyring->settingsPath(), QSettings::IniFormat);
    runner = std::make_unique<runner::RunnerModel>(*runnerHost, *runnerWorkspaces, events, *runnerSettings);
  }

  // The page as the window makes it.
  std::unique_ptr<SettingsModel> page() {
    auto made = std::make_unique<SettingsModel>();
    made->setWorkspace(workspace.get());
    made->setBar(bar.get());
    return made;
  }

  // The program's default workspace, as its opt-in file holds it.
  std::optional<std::string> programDefault() const {
    const auto file = nlohmann::json::parse(
        settingsSystemRead(root.filePath(QStringLiteral("config/velmora/logs-allow.json"))).toStdString(), nullptr, false);
    if (!file.is_object() || !file.contains("default_workspace")) return std::nullopt;
    return file.at("default_workspace").get<std::string>();
  }

  QTemporaryDir root;
  FakeService service;
  QUrl server;
  testing::MemoryStores stores;
  std::unique_ptr<accounts::KeyringWorker> keyring;
  events::AppEvents events;
  testing::ScriptedPrompter prompter;
  testing::RecordingUrlOpener opener;
  testing::MemoryLoginItem loginItem;
  std::unique_ptr<sync_control::BarModel> bar;
  std::unique_ptr<sync_control::BarWorkspaceHost> workspaceHost;
  std::unique_ptr<accounts::WorkspaceModel> workspace;
  std::unique_ptr<sync_control::BarRunnerHost> runnerHost;
  std::unique_ptr<runner::ModelRunnerWorkspaces> runnerWorkspaces;
  std::unique_ptr<QSettings> runnerSettings;
  std::unique_ptr<runner::RunnerModel> runner;
};

// The Workspace card's picker calls setDefault; once the user agreed, the program's own
// opt-in file names the workspace ("Not chosen" clears it), and a refusal tells it nothing.
TEST_F(SettingsWholeSystem, TheDefaultPickerHandsTheChoiceToTheProgram) {
  make();
  const struct {
    const char* name;
    QString picked;  // empty: "Not chosen"
    int answer;      // 0: "Change Default"
    std::optional<std::string> programDefault;
  } steps[] = {
      {"beta, agreed", QStringLiteral("beta"), 0, "beta"},
      {"acme, refused", QStringLiteral("acme"), 1, "beta"},
      {"not chosen, agreed", QString(), 0, std::nullopt},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    prompter.answers = {step.answer};
    const auto asked = prompter.questions.size();
    workspace->setDefault(step.picked);
    ASSERT_TRUE(settingsSystemWait([&] { return prompter.questions.size() == asked + 1; }));
    if (step.answer == 0) {
      ASSERT_TRUE(settingsSystemWait([&] { return programDefault() == step.programDefault; }));
    } else {
      QTest::qWait(500);
    }
    EXPECT_EQ(programDefault(), step.programDefault);
    EXPECT_EQ(bar->projectsError(), std::nullopt) << bar->projectsError().value_or(QString()).toStdString();
    EXPECT_EQ(workspace->defaultId(), step.programDefault ? std::optional<QString>(QString::fromStdString(*step.programDefault))
                                                          : std::nullopt);
  }
}

// The Brain jobs card's agent rows come from `velmora --json jobs agents`, run as the app runs it.
TEST_F(SettingsWholeSystem, TheAgentRowsShowWhatTheProgramFound) {
  make();
  makeRunner();
  ASSERT_TRUE(settingsSystemWait([this] { return runner->agents() || runner->agentsError(); }));
  ASSERT_EQ(runner->agentsError(), std::nullopt) << runner->agentsError()->toStdString();
  const AgentRow claude = agentRow(runner::RunnerAgent::Claude, runner->agents(), runner->agentsError(), home());
  EXPECT_EQ(claude.summary, u"Signed in \u00b7 claude.ai (max)");
  EXPECT_TRUE(claude.loggedIn);
  EXPECT_EQ(claude.location, u"~/bin/claude \u00b7 2.1.0 (Claude Code)");
  const AgentRow codex = agentRow(runner::RunnerAgent::Codex, runner->agents(), runner->agentsError(), home());
  EXPECT_EQ(codex.summary, u"Not installed");
  EXPECT_FALSE(codex.loggedIn);
  EXPECT_EQ(codex.location, QString());

  // The program of "Check Agents Again" is the one the CLI row names: a program that
  // fails shows its status in both rows only while no status is known.
  QFile failing(home() + QStringLiteral("/bin/failing"));
  ASSERT_TRUE(failing.open(QIODevice::WriteOnly));
  failing.write("#!/bin/sh\nexit 3\n");
  failing.close();
  failing.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  prompter.paths = {failing.fileName()};
  QSignalSpy agents(runner.get(), &runner::RunnerModel::agentsChanged);
  bar->chooseCLI();
  ASSERT_TRUE(settingsSystemWait([this] { return bar->cliPathLabel() == u"CLI: ~/bin/failing"; }));
  runner->refreshAgents();
  ASSERT_TRUE(settingsSystemWait([&] { return runner->agentsError().has_value(); }));
  EXPECT_EQ(runner->agentsError(), u"velmora exited with status 3");
  EXPECT_EQ(agentRow(runner::RunnerAgent::Claude, runner->agents(), runner->agentsError(), home()), claude);
}

// The Sync card's CLI row: the program in use, the home written as "~", computed afresh.
TEST_F(SettingsWholeSystem, TheCLIRowFollowsTheProgramInUse) {
  make();
  EXPECT_EQ(bar->cliPathLabel(), u"CLI: ~/.local/bin/velmora");

  // A chosen file that is not executable is kept, but the row shows the program found.
  QFile notes(home() + QStringLiteral("/notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();
  QFile wrapper(home() + QStringLiteral("/bin/velmora-wrapper"));
  ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
  wrapper.write("#!/bin/sh\nexec " VELMORA_BIN " \"$@\"\n");
  wrapper.close();
  wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const struct {
    const char* name;
    std::function<void()> act;
    QString row;
  } steps[] = {
      {"a file that is not executable",
       [&] {
         prompter.paths = {notes.fileName()};
         bar->chooseCLI();
       },
       QStringLiteral("CLI: ~/.local/bin/velmora")},
      {"a wrapper script",
       [&] {
         prompter.paths = {wrapper.fileName()};
         bar->chooseCLI();
       },
       QStringLiteral("CLI: ~/bin/velmora-wrapper")},
      {"Default", [&] { bar->resetCLI(); }, QStringLiteral("CLI: ~/.local/bin/velmora")},
      {"the program gone", [&] { QFile::remove(home() + QStringLiteral("/.local/bin/velmora")); },
       QStringLiteral("CLI: not found")},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    QTest::qWait(50);
    EXPECT_EQ(bar->cliPathLabel(), step.row);
  }
  // The wrapper, chosen again, is what runs.
  prompter.paths = {wrapper.fileName()};
  bar->chooseCLI();
  ASSERT_TRUE(settingsSystemWait([this] { return bar->cliPathLabel() == u"CLI: ~/bin/velmora-wrapper"; }));
  const sync_control::RunOutcome ran = QCoro::waitFor(bar->runCLI({QStringLiteral("--json"), QStringLiteral("jobs"), QStringLiteral("agents")}));
  ASSERT_TRUE(ran && ran->succeeded()) << (ran ? ran->standardError : ran.error()).toStdString();
  EXPECT_TRUE(ran->standardOutput.contains("\"agent\":\"claude\""));
}

// The model editor sends the key to the server over loopback and nowhere else: no file the
// app or the program writes holds it afterwards.
TEST_F(SettingsWholeSystem, TheApiKeyNeverReachesAFile) {
  service.on("GET", "/v1/models", Reply::json(200, "[]"));
  service.on("GET", "/v1/tokens", Reply::json(200, R"({"tokens":[]})"));
  service.on("GET", "/assets/providers.json", Reply::json(200, R"({"builtin":[{"id":"anthropic","name":"Anthropic"}],"providers":[]})"));
  service.on("PUT", "/v1/models/main", Reply::json(200, R"({"role":"main","provider":"anthropic","model":"sonnet"})"));
  make();
  auto settings = page();
  ASSERT_TRUE(settingsSystemWait([&] { return settings->catalog().has_value(); }));
  settings->edit(static_cast<int>(api::ModelRole::Main));
  ModelEditorModel* editor = settings->editor();
  ASSERT_NE(editor, nullptr);
  editor->setApiKey(QString::fromLatin1(kSystemApiKey));
  editor->setModel(QStringLiteral("sonnet"));
  editor->connectModel();
  ASSERT_TRUE(settingsSystemWait([&] { return settings->editor() == nullptr; }));
  const auto put = service.requests("PUT", "/v1/models/main");
  ASSERT_EQ(put.size(), 1U);
  EXPECT_NE(put[0].body.find(kSystemApiKey.toStdString()), std::string::npos);
  EXPECT_EQ(put[0].header("Authorization"), "Bearer tok-acme");
  for (const auto& request : service.requests()) {
    if (request.method == "PUT") continue;
    EXPECT_EQ(request.body.find(kSystemApiKey.toStdString()), std::string::npos) << request.method << ' ' << request.path;
  }

  // Every file is written out once the models are gone.
  settings.reset();
  TearDown();
  int files = 0;
  for (QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    ++files;
    EXPECT_FALSE(settingsSystemRead(path).contains(kSystemApiKey)) << path.toStdString();
  }
  EXPECT_TRUE(QFile::exists(keyring->settingsPath()));
  EXPECT_GT(files, 1);
}

// The same with a real keyring (run through with_keyring.sh): the Status row's Sign Out and a
// saved workspace's Sign Out delete the keyring items and the list entries.
class KeychainRealSettingsPage : public SettingsWholeSystem {
 protected:
  void SetUp() override {
    VELMORA_NEED_SECRET_SERVICE();
    SettingsWholeSystem::SetUp();
  }
  void TearDown() override {
    SettingsWholeSystem::TearDown();
    if (!keyring) return;
    for (const char* id : {"acme", "beta"}) (void)appItem(QString::fromLatin1(id)).remove();
  }
  std::unique_ptr<accounts::KeyringWorker> makeKeyring(const QString& settingsPath) override {
    return std::make_unique<accounts::KeyringWorker>(settingsPath);
  }
  accounts::KeychainTokenStore appItem(const QString& id) const {
    return accounts::KeychainTokenStore(QString::fromLatin1(accounts::KeychainTokenStore::appService),
                                        accounts::WorkspaceDirectory::account(server, id));
  }
  std::optional<QString> itemToken(const QString& id) const {
    auto read = appItem(id).read();
    return read ? *read : std::nullopt;
  }
};

TEST_F(KeychainRealSettingsPage, SigningOutAndRemovingDeleteTheSavedSignIns) {
  make();
  auto settings = page();
  ASSERT_EQ(workspace->activeId(), u"acme");
  ASSERT_EQ(itemToken(QStringLiteral("acme")), u"tok-acme");

  // The Status row: the active workspace's sign-in goes, the other one becomes active.
  QCoro::waitFor(workspace->signOutTask());
  EXPECT_EQ(itemToken(QStringLiteral("acme")), std::nullopt);
  EXPECT_EQ(itemToken(QStringLiteral("beta")), u"tok-beta");
  EXPECT_EQ(workspace->activeId(), u"beta");
  ASSERT_EQ(workspace->workspaces().size(), 1U);
  EXPECT_TRUE(workspace->signedIn());

  // The last saved workspace's Sign Out: nothing is left, and the page turns signed out.
  QCoro::waitFor(workspace->removeTask(QStringLiteral("beta")));
  EXPECT_EQ(itemToken(QStringLiteral("beta")), std::nullopt);
  EXPECT_TRUE(workspace->workspaces().empty());
  EXPECT_FALSE(workspace->signedIn());
  EXPECT_EQ(workspace->notice(), QString());
  const QByteArray settingsFile = settingsSystemRead(keyring->settingsPath());
  EXPECT_FALSE(settingsFile.contains("tok-")) << settingsFile.toStdString();
}

}  // namespace
}  // namespace velmora::kit::settings
