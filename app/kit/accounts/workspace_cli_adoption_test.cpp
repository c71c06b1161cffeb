// Adopting the command-line program's sign-in, over in-memory keyring items and a
// scripted service.
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::accounts {
namespace {

using testing::meBody;
using testing::Scripted;
using testing::WorkspaceRig;
using SignIn = WorkspaceModel::SignIn;
using Kind = KeychainError::Kind;

const QString kNotConfirmed = QStringLiteral("Could not confirm the CLI's sign-in with the server. Try again.");
const QString kLocked = QStringLiteral(
    "Your keyring is locked, so Velmora could not read the CLI's sign-in. Unlock it, then try again.");
const QString kTooLong =
    QStringLiteral("The CLI's sign-in is longer than 16 KiB, too long for Velmora to use. Sign in here instead.");
const QString kNoKeyring = QStringLiteral(
    "No keyring service is running, so Velmora could not read the CLI's sign-in. Start your desktop's keyring, then "
    "try again.");
const QString kKeyringFailed = QStringLiteral("The keyring could not give Velmora the CLI's sign-in. Try again.");

TEST(WorkspaceCLIAdoption, TheImportSaysWhatBecameOfTheProgramsSignIn) {
  enum class Item { None, Token, Locked, Unavailable, Failed };
  const struct {
    const char* name;
    Item item;
    Scripted me;
    bool refuseWrite;
    SignIn outcome;
    int announcements;  // every attempt that found a token reloads
  } cases[] = {
      {"no sign-in of the program", Item::None, Scripted::json(200, "{}"), false,
       SignIn::failed(
           QStringLiteral("The CLI has no sign-in saved for https://api.test. Run `velmora login`, or sign in here.")),
       0},
      // Locked is said as locked: no refusal of the user's, and nothing that signing in here mends.
      {"keyring locked", Item::Locked, Scripted::json(200, "{}"), false, SignIn::failed(kLocked), 0},
      // No keyring service is no refusal, and a keyring failure no fault of the server's.
      {"no keyring", Item::Unavailable, Scripted::json(200, "{}"), false, SignIn::failed(kNoKeyring), 0},
      {"keyring failed", Item::Failed, Scripted::json(200, "{}"), false, SignIn::failed(kKeyringFailed), 0},
      {"the service refuses it", Item::Token, Scripted::json(401, R"({"error":"no"})"), false,
       SignIn::failed(kNotConfirmed), 1},
      {"the service cannot be reached", Item::Token, Scripted::noConnection(), false, SignIn::failed(kNotConfirmed), 1},
      {"the keyring refuses to save it", Item::Token, Scripted::json(200, meBody(QStringLiteral("W"), QStringLiteral("Wide"))),
       true, SignIn::failed(kKeyringFailed), 1},
      {"adopted", Item::Token, Scripted::json(200, meBody(QStringLiteral("W"), QStringLiteral("Wide"))), false,
       SignIn::idle(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceRig rig;
    // Both trailing "/" go from the address the message names.
    if (c.item == Item::None) rig.host.server = QUrl(QStringLiteral("https://api.test//"));
    rig.markCLIChecked();
    rig.save(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    const QString item = rig.cliAccount();
    switch (c.item) {
      case Item::None:
        break;
      case Item::Token:
        rig.stores.tokens[item] = QStringLiteral("cli-token");
        break;
      case Item::Locked:
      case Item::Unavailable:
      case Item::Failed:
        rig.stores.failingReads.insert(item);
        rig.stores.readFailureKinds[item] =
            c.item == Item::Locked ? Kind::Locked : (c.item == Item::Unavailable ? Kind::Unavailable : Kind::Failed);
        break;
    }
    if (c.refuseWrite) rig.stores.failingWrites.insert(rig.account(QStringLiteral("W")));
    WorkspaceModel& model = rig.make();
    rig.network->on("GET", QStringLiteral("/v1/me"), {c.me});
    rig.resetCounts();
    QCoro::waitFor(model.importCLISignInTask());
    QCoreApplication::processEvents();
    EXPECT_EQ(model.signIn(), c.outcome);
    EXPECT_EQ(rig.announcements(), c.announcements);
    const bool adopted = c.outcome == SignIn::idle();
    EXPECT_EQ(model.activeId(), adopted ? u"W" : u"A");
    EXPECT_EQ(model.me(), std::nullopt);
    if (adopted) {
      EXPECT_EQ(rig.stores.tokens.at(rig.account(QStringLiteral("W"))), u"cli-token");
      EXPECT_EQ(model.defaultId(), u"W");
      EXPECT_EQ(rig.host.recorded, (std::vector<std::optional<QString>>{QStringLiteral("W")}));
    } else {
      EXPECT_TRUE(rig.host.recorded.empty());
    }
    if (c.item == Item::Token) {
      EXPECT_EQ(rig.network->requests().front().header("Authorization"), "Bearer cli-token");
    } else {
      EXPECT_TRUE(rig.network->requests().empty());
    }
  }
}

// The program's token is handed back to it in the environment of every run: one too long
// for that is not taken over, and the window says so from the start, in the import's words.
TEST(WorkspaceCLIAdoption, ATokenTooLongToHandBackIsNotTakenOver) {
  WorkspaceRig rig;
  rig.stores.tokens[rig.cliAccount()] = QString(longestToken + 1, u't');
  WorkspaceModel& model = rig.make();
  EXPECT_EQ(model.authProblem(), kTooLong);
  EXPECT_EQ(model.keyringProblem(), QString());  // nothing the keyring can mend
  QCoro::waitFor(model.migrateCLISignInIfNeeded());  // in order behind the start's
  EXPECT_FALSE(rig.cliChecked());  // the program may sign in again with a shorter one
  rig.resetCounts();
  QCoro::waitFor(model.importCLISignInTask());
  EXPECT_EQ(model.signIn(), SignIn::failed(kTooLong));
  EXPECT_FALSE(model.signedIn());
  EXPECT_EQ(rig.stores.tokens.size(), 1u);  // the program's own item alone
  EXPECT_TRUE(rig.network->requests().empty());
  EXPECT_EQ(rig.announcements(), 0);
}

TEST(WorkspaceCLIAdoption, AChosenDefaultSurvivesAndAnAdoptedOneIsReplaced) {
  const struct {
    const char* name;
    bool chosen;
    QString defaultAfter;
  } cases[] = {{"chosen by the user", true, QStringLiteral("A")}, {"set by an adoption", false, QStringLiteral("W")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceRig rig;
    rig.markCLIChecked();
    rig.save(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    rig.setDefault(QStringLiteral("A"), c.chosen);
    rig.stores.tokens[rig.cliAccount()] = QStringLiteral("cli-token");
    WorkspaceModel& model = rig.make();
    rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, meBody(QStringLiteral("W"), QStringLiteral("Wide")))});
    EXPECT_EQ(QCoro::waitFor(model.adoptCLISignIn(false)), WorkspaceModel::CLIAdoption::Adopted);
    EXPECT_EQ(model.defaultId(), c.defaultAfter);
    EXPECT_EQ(model.activeId(), u"A");  // an automatic adoption never moves the window
    EXPECT_EQ(rig.host.recorded.size(), c.chosen ? 0u : 1u);
  }
}

// Once per server, while it has no default: what the start-up migration settles.
TEST(WorkspaceCLIAdoption, TheMigrationRunsOncePerServerUntilItSettled) {
  enum class Item { None, Token, Locked, Unavailable, TooLong };
  const struct {
    const char* name;
    bool hasDefault;
    Item item;
    Scripted me;
    bool checked;
    bool asked;  // the service was asked about the token
  } cases[] = {
      {"a default already", true, Item::Token, Scripted::json(200, "{}"), true, false},
      {"nothing to adopt", false, Item::None, Scripted::json(200, "{}"), true, false},
      // A login that left the keyring locked is no answer: the next start, or the unlock, tries again.
      {"the keyring locked", false, Item::Locked, Scripted::json(200, "{}"), false, false},
      {"no keyring service", false, Item::Unavailable, Scripted::json(200, "{}"), false, false},
      {"a token too long to use", false, Item::TooLong, Scripted::json(200, "{}"), false, false},
      {"the service unreachable", false, Item::Token, Scripted::noConnection(), false, true},
      {"adopted", false, Item::Token, Scripted::json(200, meBody(QStringLiteral("W"), QStringLiteral("Wide"))), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceRig rig;
    rig.save(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    if (c.hasDefault) rig.setDefault(QStringLiteral("A"), false);
    const QString item = rig.cliAccount();
    if (c.item == Item::Token) rig.stores.tokens[item] = QStringLiteral("cli-token");
    if (c.item == Item::TooLong) rig.stores.tokens[item] = QString(longestToken + 1, u't');
    if (c.item == Item::Locked || c.item == Item::Unavailable) {
      rig.stores.failingReads.insert(item);
      rig.stores.readFailureKinds[item] = c.item == Item::Locked ? Kind::Locked : Kind::Unavailable;
    }
    rig.network->on("GET", QStringLiteral("/v1/me"), {c.me});
    WorkspaceModel& model = rig.make();
    // The migration ends with the flag set, or (not settled) with the reload after its failure.
    if (c.asked || c.checked) {
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return c.checked ? rig.cliChecked() : !rig.network->requests().empty() && rig.announcements() >= 3; },
          20000));
    } else {
      QCoro::waitFor(model.migrateCLISignInIfNeeded());  // in order behind the start's
    }
    EXPECT_EQ(rig.cliChecked(), c.checked);
    EXPECT_EQ(!rig.network->requests().empty(), c.asked);
    EXPECT_EQ(model.activeId(), u"A");
    if (c.item == Item::Token && c.checked && !c.hasDefault) {
      EXPECT_EQ(rig.directory().defaultId, u"W");
    }
  }
}

// The first start with the keyring locked: the program's sign-in is there, behind the lock. The
// window says the keyring is locked, the take-over stays owed, and once the keyring opens (as
// the desktop, the menu or the window may say) the sign-in is taken over and shown, no restart.
TEST(WorkspaceCLIAdoption, AnUnlockTakesTheWaitingSignInOverWithoutARestart) {
  WorkspaceRig rig;
  const QString item = rig.cliAccount();
  rig.stores.tokens[item] = QStringLiteral("cli-token");
  rig.stores.failingReads.insert(item);
  rig.stores.readFailureKinds[item] = Kind::Locked;
  rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, meBody(QStringLiteral("W"), QStringLiteral("Wide")))});
  WorkspaceModel& model = rig.make();
  QCoro::waitFor(model.migrateCLISignInIfNeeded());
  EXPECT_FALSE(model.signedIn());
  EXPECT_EQ(model.keyringProblem(), kLocked);
  EXPECT_EQ(model.keyringProblemLine(), u"Keyring locked");
  EXPECT_FALSE(rig.cliChecked());

  emit rig.events.keyringMayHaveChanged();  // still locked: read again, and no more
  QCoro::waitFor(model.reloadTask());
  EXPECT_EQ(model.keyringProblem(), kLocked);
  EXPECT_TRUE(rig.network->requests().empty());

  rig.stores.failingReads.clear();
  emit rig.events.keyringMayHaveChanged();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.cliChecked() && model.signedIn(); }, 20000));
  EXPECT_EQ(model.keyringProblem(), QString());
  EXPECT_EQ(model.keyringProblemLine(), QString());
  EXPECT_EQ(model.activeId(), u"W");
  EXPECT_EQ(model.defaultId(), u"W");
  EXPECT_EQ(rig.stores.tokens.at(rig.account(QStringLiteral("W"))), u"cli-token");
  EXPECT_EQ(rig.network->requests().size(), 1u);
}

TEST(WorkspaceCLIAdoption, AMenuSignInIsAdoptedWithoutMovingTheWindow) {
  WorkspaceRig rig;
  rig.markCLIChecked();
  rig.save(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("ta"), true);
  WorkspaceModel& model = rig.make();
  rig.stores.tokens[rig.cliAccount()] = QStringLiteral("cli-token");
  rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, meBody(QStringLiteral("W"), QStringLiteral("Wide")))});
  rig.resetCounts();
  emit rig.events.cliSignedIn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.workspaces().size() == 2; }, 20000));
  EXPECT_EQ(model.activeId(), u"A");
  EXPECT_EQ(model.defaultId(), u"W");
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.host.recorded.size() == 1; }, 20000));
  EXPECT_EQ(rig.announcements(), 1);
}

}  // namespace
}  // namespace velmora::kit::accounts
