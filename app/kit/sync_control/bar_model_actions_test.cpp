/*
 * Exercises what a user's actions on the bar model lead to: opting repositories in and out,
 * signing in, and changing settings. A test scripts the fake program, the prompter or the stores,
 * builds the model, acts on it, and then compares the argument lists the program recorded with the
 * errors and state the model exposes. Actions that start the program finish on the event loop, so
 * a signal spy has to exist before the action and be waited on before results are read. Two
 * settings tests build the model by hand from a SettingsFile, because they need a damaged or
 * nearly full file underneath it.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/cli/cli_environment.hpp"
#include "kit/files/settings_file.hpp"
#include "kit/sync_control/testing/bar_fixture.hpp"
#include "kit/tray/tray_menu.hpp"
#include "kit/tray/tray_menu_model.hpp"

namespace velmora::kit::testing {
namespace {

using namespace std::chrono_literals;
using Phase = sync::SyncPhase::Kind;

// One JSON object on a line of its own, which the login answers carry in the field that holds
// error text elsewhere. The two addresses differ by the code in the query, so a test can tell
// which of them was opened.
const QByteArray kPrompt =
    R"({"user_code":"WXYZ-1234","verification_uri":"https://brain.example/device",)"
    R"("verification_uri_complete":"https://brain.example/device?code=WXYZ-1234"})"
    "\n";

// waitForAction() reads the count when it is called and asks for one more. The spy must therefore
// exist before the action, and the event loop must not run between the action and the wait, or the
// announcement is already counted and the wait runs out.
class BarModelOptIn : public BarFixture {
 protected:
  // Waits for the action to end: every one announces that the projects changed.
  bool waitForAction(QSignalSpy& changed) { return waitFor(changed, static_cast<int>(changed.count()) + 1); }
};

TEST_F(BarModelOptIn, OneSavedWorkspaceIsChosenWithoutAsking) {
  signInWorkspace("acme", "Acme", "tok");
  sync_control::BarModel& m = make();
  QSignalSpy changed(&events, &events::AppEvents::projectsChanged);
  m.chooseAndAllow(QStringLiteral("/src/app"));
  ASSERT_TRUE(waitForAction(changed));
  EXPECT_TRUE(prompter.questions.isEmpty());
  // A recorded call is its arguments with a bar after each, so an exact match also rules out extra
  // ones. The `--` before the path ends the options, which keeps a path that begins with a dash
  // from being read as one.
  EXPECT_EQ(velmora.calls("allow"), QStringList{QStringLiteral("--json|logs|allow|--workspace|acme|--|/src/app|")});
}

TEST_F(BarModelOptIn, SeveralAreOfferedActiveFirstAndTheChoiceIsUsed) {
  signInWorkspace("one", "One", "t1", false);
  signInWorkspace("two", "Two", "t2", true);
  signInWorkspace("three", "Three", "t3", false);
  sync_control::BarModel& m = make();
  QSignalSpy changed(&events, &events::AppEvents::projectsChanged);
  QSignalSpy updated(&m, &sync_control::BarModel::projectsUpdated);
  prompter.paths = {QStringLiteral("/home/u/src/app")};
  // Answers are used up in order and are indexes into the buttons. "two" is the active workspace,
  // so the buttons read Two, One, Three, and index 2 gives `--workspace three`. The empty second
  // answer is the cancel that the direct askWorkspace() call below receives.
  prompter.answers = {2, std::nullopt};
  m.addProject();
  ASSERT_TRUE(waitForAction(changed));
  EXPECT_EQ(prompter.panels, QStringList{"Choose a repository whose agent sessions may sync to Velmora."});
  ASSERT_EQ(prompter.questions.size(), 1);
  EXPECT_EQ(prompter.questions[0].message, u"Sync this repository to which workspace?");
  EXPECT_EQ(prompter.questions[0].buttons, (QStringList{"Two", "One", "Three"}));
  EXPECT_EQ(velmora.calls("allow"), QStringList{QStringLiteral("--json|logs|allow|--workspace|three|--|/home/u/src/app|")});
  // Cancelled: nothing runs and nothing is said.
  const auto before = updated.count();
  // The list has a single entry, yet the result is the cancel and not "a". So askWorkspace() puts
  // the question even for one workspace, and the shortcut for a lone saved workspace is taken
  // before it is reached.
  auto asked = m.askWorkspace(QStringLiteral("/x"), {{"a", "A"}});
  EXPECT_EQ(QCoro::waitFor(std::move(asked)), std::nullopt);
  EXPECT_EQ(updated.count(), before);
}

// A run on canned answers starts the program only to read this computer: no sync, no
// opt-in change, no sign-in, whatever asks for them.
TEST_F(BarModelOptIn, OnCannedAnswersTheProgramOnlyReads) {
  cannedAnswers = true;
  signInWorkspace("acme", "Acme", "tok");
  sync_control::BarModel& m = make();
  // Reading the opt-in state while the model is built still goes through, so the refusals below
  // come from what is asked and not from the program being switched off altogether.
  EXPECT_EQ(velmora.calls("status").size(), 1);
  const QString refused =
      u"Not while Velmora runs on canned answers (--api-fixtures): nothing is sent and no file of yours changes."_qs;

  m.syncNow();
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(m.errorMessage(), refused);
  QSignalSpy changed(&events, &events::AppEvents::projectsChanged);
  m.setAllowed(QStringLiteral("/src/app"), true, QStringLiteral("acme"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m.projectsError() == refused; }));
  EXPECT_EQ(m.projectsError(), refused);
  // runCLI() takes arguments from its caller, so the refusal has to hold there as well as in
  // syncNow() and setAllowed(). It comes back as the outcome's error, which lets the caller show
  // it like a failed run.
  for (const QStringList& arguments : {QStringList{"--json", "login"}, QStringList{"--json", "jobs", "agents"}}) {
    const sync_control::RunOutcome outcome = QCoro::waitFor(m.runCLI(arguments));
    ASSERT_FALSE(outcome) << arguments.join(u' ').toStdString();
    EXPECT_EQ(outcome.error(), refused);
  }
  // With `--dry-run` the same `logs sync` command counts as reading and is let through. It is also
  // the one sync call on record afterwards, which shows that the earlier syncNow() never reached
  // the program.
  EXPECT_TRUE(QCoro::waitFor(m.runCLI({"--json", "logs", "sync", "--dry-run"})).has_value());
  EXPECT_EQ(velmora.calls("sync"), QStringList{"--json|logs|sync|--dry-run|"});
  EXPECT_TRUE(velmora.calls("allow").isEmpty());
  EXPECT_TRUE(velmora.calls("login").isEmpty());
  EXPECT_TRUE(velmora.calls("jobs").isEmpty());
}

TEST_F(BarModelOptIn, RefusalsAndFailuresEndInTheProjectsError) {
  sync_control::BarModel& m = make();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::optional<FakeVelmora::Answer> answer;  // none: nothing may run
    QString shown;
  };
  cli::SyncedProject project;
  project.path = QStringLiteral("/src/app");
  // `/src/app2` begins with the text `/src/app` but is not inside it, so a plain prefix comparison
  // would wrongly accept that pin. An `allow` that does not know `--workspace` gets the app's own
  // advice to update, while an unknown `workspace` subcommand is shown in the program's words
  // without the `error: ` prefix. Status 4 with no text at all falls back to naming the exit
  // status.
  const Case cases[] = {
      {"no saved workspace", [&] { m.chooseAndAllow("/src/app"); }, std::nullopt,
       "Sign in to a workspace before syncing a repository."},
      {"no workspace", [&] { m.setAllowed("/src/app", true, std::nullopt); }, std::nullopt,
       "Choose a workspace for this repository first."},
      {"bad id", [&] { m.setAllowed("/src/app", true, QStringLiteral("a b")); }, std::nullopt,
       "`a b` is not a workspace id this app can use."},
      {"outside the repository", [&] { m.pin(project, "/src/app2", "acme"); }, std::nullopt,
       "/src/app2 is above /src/app; pinning it would widen what syncs."},
      {"too old", [&] { m.setAllowed("/src/app", true, QStringLiteral("acme")); },
       FakeVelmora::Answer{"", "error: unexpected argument '--workspace' found\n", 2},
       "This CLI is too old to choose a workspace for a repository. Update the CLI; nothing was changed."},
      {"pin too old", [&] { m.pin(project, "/src/app", "acme"); },
       FakeVelmora::Answer{"", "error: unrecognized subcommand 'workspace'\n", 2}, "unrecognized subcommand 'workspace'"},
      {"opt-out fails", [&] { m.removeProject("/src/app"); }, FakeVelmora::Answer{"", "", 4},
       "velmora exited with status 4"},
  };
  QSignalSpy changed(&events, &events::AppEvents::projectsChanged);
  QSignalSpy updated(&m, &sync_control::BarModel::projectsUpdated);
  for (const Case& c : cases) {
    const auto callsBefore = velmora.calls().size();
    if (c.answer) {
      // Cases reach different subcommands: allowing, pinning and removing. Giving the same answer
      // to the three words saves each case from naming its own, and replaces what the previous
      // case left behind.
      for (const char* word : {"allow", "deny", "workspace"}) velmora.answer(word, *c.answer);
    }
    c.act();
    if (c.answer) {
      ASSERT_TRUE(waitForAction(changed)) << c.what;
      EXPECT_EQ(velmora.calls().size(), callsBefore + 1) << c.what;  // no refresh after a failure
    } else {
      // The model and the spy are shared by the cases, so `updated` may already hold signals from
      // earlier ones. A refusal can be in place as soon as act() returns; waiting for another
      // signal then would time out, so the wait is limited to when the expected text is not there
      // yet.
      if (updated.isEmpty() || m.projectsError() != c.shown) {
        ASSERT_TRUE(waitFor(updated, static_cast<int>(updated.count()) + 1)) << c.what;
      }
      EXPECT_EQ(velmora.calls().size(), callsBefore) << c.what;
    }
    EXPECT_EQ(m.projectsError(), c.shown) << c.what;
  }
}

TEST_F(BarModelOptIn, ASuccessReadsTheProjectsAgain) {
  sync_control::BarModel& m = make();
  // Set after make(), so the reading done during construction cannot have seen it. The one project
  // found at the end must come from a second reading, made after the `workspace` command
  // succeeded.
  velmora.answer("status", {R"({"allowed":["/src/app"]})"
                            "\n"});
  QSignalSpy changed(&events, &events::AppEvents::projectsChanged);
  cli::SyncedProject project;
  project.path = QStringLiteral("/src/app");
  m.setWorkspace(project, QStringLiteral("auto"));
  ASSERT_TRUE(waitForAction(changed));
  EXPECT_EQ(velmora.calls("workspace"), QStringList{"--json|logs|workspace|--|/src/app|auto|"});
  EXPECT_EQ(m.projects().size(), 1U);
  EXPECT_EQ(m.projectsError(), std::nullopt);
}

TEST_F(BarModelOptIn, TheDefaultWorkspaceHandOverShowsItsFailureWithTheProjects) {
  sync_control::BarModel& m = make();
  QSignalSpy updated(&m, &sync_control::BarModel::projectsUpdated);
  velmora.answer("default-workspace", {"", "error: no such workspace\n", 1});
  QCoro::waitFor(m.recordDefaultWorkspace(QStringLiteral("gone")));
  EXPECT_EQ(m.projectsError(), u"no such workspace");
  EXPECT_EQ(velmora.calls("default-workspace"), QStringList{"--json|logs|default-workspace|--|gone|"});
  // An id the program would read as its help option never reaches it.
  QCoro::waitFor(m.recordDefaultWorkspace(QStringLiteral("-h")));
  EXPECT_EQ(m.projectsError(), u"`-h` is not a workspace id this app can use.");
  EXPECT_EQ(velmora.calls("default-workspace").size(), 1);
  velmora.answer("default-workspace", {"{}\n"});
  // No id is a valid request, meaning there is no default to hand over. Its success has to clear
  // the error left by the refused `-h`, or the window would go on showing a problem that is over.
  QCoro::waitFor(m.recordDefaultWorkspace(std::nullopt));
  EXPECT_EQ(m.projectsError(), std::nullopt);
  prompter.answers = {0, std::nullopt};
  // The two scripted answers are used here: button 0 confirms the change, and a dismissed question
  // counts as no.
  EXPECT_TRUE(QCoro::waitFor(m.confirmDefaultChange(QStringLiteral("acme"))));
  EXPECT_FALSE(QCoro::waitFor(m.confirmDefaultChange(QStringLiteral("acme"))));
}

class BarModelSignIn : public BarFixture {};

TEST_F(BarModelSignIn, APromptOpensTheSignInPageAndSuccessSyncsOnceAfterAdoption) {
  velmora.answer("login", {"", kPrompt, 0});
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  QSignalSpy signIn(&m, &sync_control::BarModel::signInChanged);
  QSignalSpy signedIn(&events, &events::AppEvents::cliSignedIn);
  // The held login has already written its prompt, since the code arrives before the release.
  // Without the hold the run could end first, and the end of a sign-in clears loginCode(), leaving
  // nothing for the checks to read.
  velmora.hold("login");
  m.signIn();
  m.signIn();  // a second request while one runs does nothing
  EXPECT_TRUE(m.signingIn());
  while (m.loginCode().isEmpty()) ASSERT_TRUE(waitFor(signIn, static_cast<int>(signIn.count()) + 1));
  EXPECT_EQ(m.loginCode(), u"WXYZ-1234");
  EXPECT_EQ(opener.opened, QList<QUrl>{QUrl("https://brain.example/device?code=WXYZ-1234")});
  velmora.release("login");
  ASSERT_TRUE(waitFor(signedIn));
  EXPECT_FALSE(m.signingIn());
  EXPECT_TRUE(m.loginCode().isEmpty());
  EXPECT_EQ(velmora.calls("login").size(), 1);
  // Without a hand-off the program keeps what it inherits and uses its own sign-in.
  EXPECT_TRUE(velmora.environments("login").value(0).contains(u"VELMORA_TOKEN_OLD=inherited"));
  EXPECT_FALSE(velmora.environments("login").value(0).contains(u"VELMORA_NO_KEYCHAIN"));
  // The end of the login does not start a sync by itself. The model waits for workspacesChanged,
  // which tells it that the new sign-in has been taken over, so that the sync runs with it.
  EXPECT_TRUE(velmora.calls("sync").isEmpty());
  emit events.workspacesChanged();
  EXPECT_EQ(m.phaseKind(), Phase::Syncing);
  ASSERT_TRUE(waitForSync());
  timers.fire(10s);
  emit events.workspacesChanged();
  // Both triggers have now come a second time, the ten-second timer and the workspaces signal. The
  // sync owed to this sign-in was used up by the first, so neither may start another.
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  EXPECT_EQ(velmora.calls("sync").size(), 1);
}

TEST_F(BarModelSignIn, WithoutAdoptionTheSyncStartsAfterTheWait) {
  velmora.answer("login", {"", kPrompt, 0});
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  QSignalSpy signedIn(&events, &events::AppEvents::cliSignedIn);
  m.signIn();
  ASSERT_TRUE(waitFor(signedIn));
  // fire() returns how many timers of that length went off. One shows that the sign-in armed its
  // fallback, which starts the sync when no workspacesChanged arrives.
  EXPECT_EQ(timers.fire(10s), 1);
  EXPECT_EQ(m.phaseKind(), Phase::Syncing);
  ASSERT_TRUE(waitForSync());
}

TEST_F(BarModelSignIn, ACancelledSignInLeavesNoErrorAndAFailedOneShowsWhy) {
  sync_control::BarModel& m = make();
  QSignalSpy signIn(&m, &sync_control::BarModel::signInChanged);
  velmora.answer("login", {"", kPrompt, 0});
  velmora.hold("login");
  m.signIn();
  while (m.loginCode().isEmpty()) ASSERT_TRUE(waitFor(signIn, static_cast<int>(signIn.count()) + 1));
  m.cancelSignIn();
  while (m.signingIn()) ASSERT_TRUE(waitFor(signIn, static_cast<int>(signIn.count()) + 1));
  // The cancelled run is over by now. The hold still applies to the word `login`, though, and the
  // second sign-in below would hang on it.
  velmora.release("login");
  EXPECT_EQ(m.phaseKind(), Phase::Idle);

  velmora.answer("login", {"", "error: not logged in: the code expired\n", 1});
  m.signIn();
  while (m.signingIn()) ASSERT_TRUE(waitFor(signIn, static_cast<int>(signIn.count()) + 1));
  EXPECT_EQ(m.errorMessage(), u"not logged in: the code expired");
  EXPECT_TRUE(m.needsSignIn());
}

TEST_F(BarModelSignIn, NoSignInStartsForAServerThatWouldCarryItInTheClear) {
  QSettings(settingsPath(), QSettings::IniFormat).setValue(QStringLiteral("serverURL"), QStringLiteral("http://brain.example"));
  sync_control::BarModel& m = make();
  m.signIn();
  // Read straight after signIn() with no wait: an address that is not acceptable is refused within
  // the call, before signingIn() ever turns true.
  EXPECT_FALSE(m.signingIn());
  EXPECT_EQ(m.errorMessage(), u"Velmora only sends your sign-in over https. Change the server address in Settings.");
  EXPECT_TRUE(velmora.calls("login").isEmpty());
}

// The program would ask the browser first and fail to keep the sign-in only at the end, in words
// of its own: a keyring it cannot reach is said first, in the app's words, and nothing starts.
TEST_F(BarModelSignIn, AKeyringThatCannotKeepTheSignInIsSaidBeforeAnythingStarts) {
  using Kind = accounts::KeychainError::Kind;
  const struct {
    Kind kind;
    QString said;
  } cases[] = {
      {Kind::Unavailable, QStringLiteral("No keyring service is running, so Velmora cannot keep your sign-in. Start "
                                         "your desktop's keyring, then sign in again.")},
      {Kind::Locked,
       QStringLiteral("Your keyring is locked, so Velmora cannot keep your sign-in. Unlock it, then sign in again.")},
  };
  sync_control::BarModel& m = make();
  const QString item = QStringLiteral("app.velmora.cli ") + accounts::KeychainTokenStore::account(m.serverURL());
  QSignalSpy signIn(&m, &sync_control::BarModel::signInChanged);
  for (const auto& c : cases) {
    // The failure is tied to the item's name, which contains an account derived from the server
    // address. A model that looked up another item would meet no failure, and the expected message
    // would be missing.
    stores.failingReads = {item};
    stores.readFailureKinds[item] = c.kind;
    m.signIn();
    while (m.signingIn()) ASSERT_TRUE(waitFor(signIn, static_cast<int>(signIn.count()) + 1));
    EXPECT_EQ(m.errorMessage(), c.said);
    // The keyring is at fault here and not the sign-in, so the model must not ask for a new one,
    // which would fail in the same way.
    EXPECT_FALSE(m.needsSignIn());
  }
  EXPECT_TRUE(velmora.calls("login").isEmpty());
  EXPECT_TRUE(opener.opened.isEmpty());
}

class BarModelSettings : public BarFixture {
 protected:
  // The tray, as the app builds it from the model, has the settings file's problem in its
  // menu's state lines and in its tooltip.
  void expectTrayToSay(const QString& problem) {
    // The menu is filled from `model` each time the callback runs, so a test has to set that
    // member before it calls this helper; make() is not the only way to do so.
    tray::TrayMenuModel tray([this] {
      tray::MenuInput input;
      model->fillMenu(input, now);
      return input;
    });
    tray.rebuild();
    // A fatal assertion here leaves this helper and not the test that called it. It is needed
    // because the next lines follow the pointer.
    const tray::MenuItem* line = tray::findItem(tray.menu(), QStringLiteral("settings-problem"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->label, QStringLiteral("\u26A0\uFE0E ") + problem);
    EXPECT_EQ(line->kind, tray::MenuKind::Line);
    // Compared line by line, so the problem must stand on a tooltip line of its own and not merely
    // occur inside a longer one.
    EXPECT_TRUE(tray.toolTip().split(u'\n').contains(problem)) << tray.toolTip().toStdString();
  }
};

TEST_F(BarModelSettings, SwitchesAreStoredAndTheServerAddressKeptAsTyped) {
  sync_control::BarModel& m = make();
  m.setAutoSync(true);
  m.setLiveSync(false);
  m.setNotifications(false);
  m.setServerURLText(QStringLiteral("  https://brain.example/  "));
  EXPECT_EQ(m.serverURL(), QUrl("https://brain.example/"));
  EXPECT_EQ(m.sessionsURL(), QUrl("https://brain.example/wiki.html?view=sessions"));
  const QSettings stored(settingsPath(), QSettings::IniFormat);
  EXPECT_TRUE(stored.value(QStringLiteral("autoSync")).toBool());
  EXPECT_FALSE(stored.value(QStringLiteral("liveSync")).toBool());
  EXPECT_FALSE(stored.value(QStringLiteral("notifications")).toBool());
  EXPECT_EQ(stored.value(QStringLiteral("serverURL")).toString(), u"  https://brain.example/  ");
  m.setServerURLText(QString());
  // An empty address falls back to the built-in server, so the model still has a usable URL, but
  // it is reported as a problem all the same.
  EXPECT_EQ(m.serverURL(), QUrl(QString::fromUtf8(VELMORA_CLI_DEFAULT_API_URL)));
  EXPECT_FALSE(m.serverURLProblem().isEmpty());
}

// The settings file could not be read: the model says so, in the window and the tray, starts
// from the defaults, shows the user's changes for this run, and neither it nor the saved
// sign-ins write over the file.
TEST_F(BarModelSettings, ASettingsFileThatCouldNotBeReadIsSaidAndNeverWrittenOver) {
  // The first three rows contain `liveSync=false` in readable form, while the checks below expect
  // live sync on. A reader that kept the good lines and skipped the rest would therefore fail: one
  // bad part rejects the whole file. The oversized row passes the limit by its filler alone,
  // whatever the lines around it add.
  const struct {
    const char* name;
    QByteArray content;
    bool folder;
  } cases[] = {
      {"garbled", "liveSync=false\n[General\nserverURL=https://mine.example\n\x01\xff", false},
      {"junk after good settings", "liveSync=false\nserverURL=https://mine.example\nnot a setting\n", false},
      {"too large", "liveSync=false\n" + QByteArray(files::SettingsFile::maxBytes, '#') + "\n", false},
      {"a folder in its place", {}, true},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString dir = folder_.filePath(QString::number(++row));
    const QString path = dir + QStringLiteral("/VelmoraBar.conf");
    ASSERT_TRUE(QDir().mkpath(c.folder ? path : dir));
    if (!c.folder) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.content) == c.content.size());
    }
    {
      const auto settings = files::SettingsFile::open(path);
      // Built in order of dependence: the keyring worker takes the settings path, the options take
      // over the settings, and the model is handed the worker. `settings` is declared first in
      // this block, so it is still alive when the other two are reset.
      keyring = std::make_unique<accounts::KeyringWorker>(settings->path(), stores.keyring());
      sync_control::BarOptions made = options();
      made.takeSettings(*settings);
      model = std::make_unique<sync_control::BarModel>(sync_control::BarServices{events, *keyring, prompter, opener, loginItem, &notifier},
                                              std::move(made));
      ASSERT_TRUE(settings->problem().has_value());
      EXPECT_EQ(model->settingsProblem(), *settings->problem());
      expectTrayToSay(u"Settings file not read: Velmora is using its defaults"_qs);
      EXPECT_TRUE(model->liveSync());
      EXPECT_EQ(model->serverURLText(), cli::CLIEnvironment::defaultAPIURL());
      // Every writer: the switches and the server address, and the saved sign-ins.
      model->setLiveSync(false);
      model->setServerURLText(QStringLiteral("https://other.example"));
      signInWorkspace(QStringLiteral("w1"), QStringLiteral("One"), QStringLiteral("tok-1"));
      EXPECT_FALSE(model->liveSync());  // for this run
      // The model goes before the keyring it was given. Both are gone before the file is compared,
      // so a write made as late as their destruction would still be caught.
      model.reset();
      keyring.reset();
    }
    if (c.folder) {
      EXPECT_TRUE(QFileInfo(path).isDir());
    } else {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), c.content);
    }
  }
}

// What the user changes reaches the user's file, until a change would make the file larger
// than the app reads: then the file stays as it was, server address and all, and the window
// and the tray say so.
TEST_F(BarModelSettings, ChangesAreSavedUntilOneWouldMakeTheFileTooLarge) {
  const QString path = folder_.filePath(QStringLiteral("config/Velmora/VelmoraBar.conf"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  const QByteArray head = "[General]\nserverURL=https://mine.example\nnotes=";
  // Leaves the file 399 bytes under the limit: the head, the filler and one newline add up to
  // maxBytes - 400 + 1. Adding `liveSync=false` takes about 15 bytes and fits. The later address
  // has 8 + 500 + 8 = 516 characters in place of 20, about 496 more, and does not.
  const QByteArray nearly = head + QByteArray(files::SettingsFile::maxBytes - 400 - head.size(), 'n') + "\n";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(nearly) == nearly.size());
  }
  auto settings = files::SettingsFile::open(path);
  keyring = std::make_unique<accounts::KeyringWorker>(settings->path(), stores.keyring());
  sync_control::BarOptions made = options();
  made.takeSettings(*settings);
  model = std::make_unique<sync_control::BarModel>(
      sync_control::BarServices{events, *keyring, prompter, opener, loginItem, &notifier}, std::move(made));
  EXPECT_EQ(model->serverURLText(), u"https://mine.example");
  EXPECT_EQ(model->settingsProblem(), QString());

  model->setLiveSync(false);
  // Saving happens some time after the setter returns, so the file itself is polled. The snapshot
  // taken next must already include this change, or the final comparison would blame the refused
  // one for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QSettings(path, QSettings::IniFormat).contains(QStringLiteral("liveSync")); },
                              30'000));
  const QByteArray saved = [&] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();

  // Created after the first change was saved, so the signal waited for belongs to the change that
  // was refused.
  QSignalSpy told(model.get(), &sync_control::BarModel::settingsProblemChanged);
  model->setServerURLText(QStringLiteral("https://") + QString(500, u'a') + QStringLiteral(".example"));
  ASSERT_TRUE(waitFor(told));
  EXPECT_TRUE(model->settingsProblem().startsWith(
      QStringLiteral("The settings file %1 was not saved: with your last change it would be ").arg(path)))
      << model->settingsProblem().toStdString();
  expectTrayToSay(u"Settings not saved: changes last until Velmora quits"_qs);
  model.reset();
  keyring.reset();
  // The settings object goes last, since the model and the keyring were built from it. Comparing
  // after that covers a late save by any of the three.
  settings.reset();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), saved);
}

TEST_F(BarModelSettings, TheProgramPathIsChosenOrResetAndShownFromHome) {
  sync_control::BarModel& m = make();
  const QString own = writeFile(QStringLiteral("tools/velmora"), "#!/bin/sh\n");
  QFile::setPermissions(own, QFile::ReadOwner | QFile::ExeOwner);
  QSignalSpy path(&m, &sync_control::BarModel::cliPathChanged);
  prompter.paths = {own};
  m.chooseCLI();
  ASSERT_TRUE(waitFor(path));
  EXPECT_EQ(m.cliPath(), own);
  EXPECT_EQ(m.cliPathLabel(), u"CLI: ~/tools/velmora");
  EXPECT_EQ(m.cliPlace(), u"~/tools/velmora");
  EXPECT_EQ(prompter.panels, QStringList{"Choose the velmora CLI binary or wrapper script."});
  m.resetCLI();
  // Reset removes the stored key instead of writing a path into it, so the program is looked up
  // again, which here finds the fake one.
  EXPECT_EQ(m.cliPath(), velmora.path());
  EXPECT_FALSE(QSettings(settingsPath(), QSettings::IniFormat).contains(QStringLiteral("cliPath")));
}

TEST_F(BarModelSettings, TheLoginItemShowsWhatTheSystemReports) {
  sync_control::BarModel& m = make();
  m.setLaunchAtLogin(true);
  EXPECT_TRUE(m.launchAtLogin());
  EXPECT_EQ(m.launchAtLoginError(), std::nullopt);
  loginItem.refusal = QStringLiteral("the autostart folder is read-only");
  m.setLaunchAtLogin(false);
  // The switch shows what the login item reports and not what was asked for. As the change was
  // refused, it stays on, and the reason is kept beside it.
  EXPECT_TRUE(m.launchAtLogin());
  EXPECT_EQ(m.launchAtLoginError(), u"the autostart folder is read-only");
}

TEST_F(BarModelSettings, TheMenuReadsTheModelAndItsChoicesReachIt) {
  velmora.answer("status", {R"({"allowed":["/home/x","/src/a&b"]})"
                            "\n"});
  sync_control::BarModel& m = make();
  tray::MenuInput input;
  m.fillMenu(input, now);
  EXPECT_EQ(input.phase.kind, Phase::Idle);
  EXPECT_EQ(input.lastSyncLine, u"Not synced yet");
  ASSERT_EQ(input.projects.size(), 2U);
  // A project's name is the last part of its path, with the ampersand untouched at this stage.
  // Menus commonly read `&` as a shortcut mark, so whoever draws the name has to deal with it.
  EXPECT_EQ(input.projects[1].name, u"a&b");
  EXPECT_TRUE(input.liveSync);
  EXPECT_TRUE(input.webServer);
  EXPECT_TRUE(input.cliPathLabel.startsWith(u"CLI: "));

  using Kind = tray::MenuCommand::Kind;
  EXPECT_TRUE(m.perform({Kind::Paused, {}, true}));
  EXPECT_TRUE(m.paused());
  EXPECT_TRUE(m.perform({Kind::ShowProject, QStringLiteral("/src/a&b"), false}));
  EXPECT_EQ(opener.shown, QStringList{"/src/a&b"});
  EXPECT_TRUE(m.perform({Kind::OpenSessions, {}, false}));
  EXPECT_EQ(opener.opened.value(0).path(), u"/wiki.html");
  // False means the model did not carry the command out. Quit is left to the caller, and OpenWeb
  // below returns false because an ftp address gives no web page to open.
  EXPECT_FALSE(m.perform({Kind::Quit, {}, false}));

  m.setServerURLText(QStringLiteral("ftp://files.example"));
  EXPECT_FALSE(m.perform({Kind::OpenWeb, {}, false}));
  // The same input is filled a second time, so webServer has to be written even when it is false;
  // otherwise the earlier true would survive.
  m.fillMenu(input, now);
  EXPECT_FALSE(input.webServer);
}

}  // namespace
}  // namespace velmora::kit::testing
