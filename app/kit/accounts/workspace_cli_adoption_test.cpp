// Adopting the command-line program's sign-in, over in-memory keyring items and a
// scripted service.
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/accounts/testing/workspace_bench.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::accounts {
namespace {

using testing::meBody;
using testing::Scripted;
using testing::WorkspaceBench;
using SignIn = WorkspaceModel::SignIn;
using Kind = KeychainError::Kind;

const QString kNotConfirmed = QStringLiteral("Could not confirm the CLI's sign-in with the server. Try again.");
const QString kNotAllowed = QStringLiteral("Velmora was not allowed to read the CLI's sign-in. Sign in here instead.");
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
      {"keyring locked", Item::Locked, Scripted::json(200, "{}"), false, SignIn::failed(kNotAllowed), 0},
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
    WorkspaceBench bench;
    // Both trailing "/" go from the address the message names.
    if (c.item == Item::None) bench.host.server = QUrl(QStringLiteral("https://api.test//"));
    bench.markCLIChecked();
    bench.save(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    const QString item = bench.cliAccount();
    switch (c.item) {
      case Item::None:
        break;
      case Item::Token:
        bench.stores.tokens[item] = QStringLiteral("cli-token");
        break;
      case Item::Locked:
      case Item::Unavailable:
      case Item::Failed:
        bench.stores.failingReads.insert(item);
        bench.stores.readFailureKinds[item] =
            c.item == Item::Locked ? Kind::Locked : (c.item == Item::Unavailable ? Kind::Unavailable : Kind::Failed);
        break;
    }
    if (c.refuseWrite) bench.stores.failingWrites.insert(bench.account(QStringLiteral("W")));
    WorkspaceModel& model = bench.make();
    bench.network->on("GET", QStringLiteral("/v1/me"), {c.me});
    bench.resetCounts();
    QCoro::waitFor(model.importProgramSignIn());
    QCoreApplication::processEvents();
    EXPECT_EQ(model.signIn(), c.outcome);
    EXPECT_EQ(bench.announcements(), c.announcements);
    const bool adopted = c.outcome == SignIn::idle();
    EXPECT_EQ(model.activeId(), adopted ? u"W" : u"A");
    EXPECT_EQ(model.me(), std::nullopt);
    if (adopted) {
      EXPECT_EQ(bench.stores.tokens.at(bench.account(QStringLiteral("W"))), u"cli-token");
      EXPECT_EQ(model.defaultId(), u"W");
      EXPECT_EQ(bench.host.recorded, (std::vector<std::optional<QString>>{QStringLiteral("W")}));
    } else {
      EXPECT_TRUE(bench.host.recorded.empty());
    }
    if (c.item == Item::Token) {
      EXPECT_EQ(bench.network->requests().front().header("Authorization"), "Bearer cli-token");
    } else {
      EXPECT_TRUE(bench.network->requests().empty());
    }
  }
}

// The program's token is handed back to it in the environment of every run: one too long
// for that is not taken over, and the migration does not try it again.
TEST(WorkspaceCLIAdoption, ATokenTooLongToHandBackIsNotTakenOver) {
  WorkspaceBench bench;
  bench.stores.tokens[bench.cliAccount()] = QString(longestToken + 1, u't');
  WorkspaceModel& model = bench.make();
  EXPECT_TRUE(bench.cliChecked());
  bench.resetCounts();
  QCoro::waitFor(model.importProgramSignIn());
  EXPECT_EQ(model.signIn(), SignIn::failed(QStringLiteral(
                                "The CLI's sign-in is longer than 16 KiB, too long for Velmora to use. Sign in here instead.")));
  EXPECT_FALSE(model.signedIn());
  EXPECT_EQ(bench.stores.tokens.size(), 1u);  // the program's own item alone
  EXPECT_TRUE(bench.network->requests().empty());
  EXPECT_EQ(bench.announcements(), 0);
}

TEST(WorkspaceCLIAdoption, AChosenDefaultSurvivesAndAnAdoptedOneIsReplaced) {
  const struct {
    const char* name;
    bool chosen;
    QString defaultAfter;
  } cases[] = {{"chosen by the user", true, QStringLiteral("A")}, {"set by an adoption", false, QStringLiteral("W")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceBench bench;
    bench.markCLIChecked();
    bench.save(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    bench.setDefault(QStringLiteral("A"), c.chosen);
    bench.stores.tokens[bench.cliAccount()] = QStringLiteral("cli-token");
    WorkspaceModel& model = bench.make();
    bench.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, meBody(QStringLiteral("W"), QStringLiteral("Wide")))});
    EXPECT_EQ(QCoro::waitFor(model.adoptCLISignIn(false)), WorkspaceModel::CLIAdoption::Adopted);
    EXPECT_EQ(model.defaultId(), c.defaultAfter);
    EXPECT_EQ(model.activeId(), u"A");  // an automatic adoption never moves the window
    EXPECT_EQ(bench.host.recorded.size(), c.chosen ? 0u : 1u);
  }
}

// Once per server, while it has no default: what the start-up migration settles.
TEST(WorkspaceCLIAdoption, TheMigrationRunsOncePerServerUntilItSettled) {
  enum class Item { None, Token, Locked, Unavailable };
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
      {"the keyring refused", false, Item::Locked, Scripted::json(200, "{}"), true, false},
      {"no keyring service", false, Item::Unavailable, Scripted::json(200, "{}"), false, false},
      {"the service unreachable", false, Item::Token, Scripted::noConnection(), false, true},
      {"adopted", false, Item::Token, Scripted::json(200, meBody(QStringLiteral("W"), QStringLiteral("Wide"))), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceBench bench;
    bench.save(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    if (c.hasDefault) bench.setDefault(QStringLiteral("A"), false);
    const QString item = bench.cliAccount();
    if (c.item == Item::Token) bench.stores.tokens[item] = QStringLiteral("cli-token");
    if (c.item == Item::Locked || c.item == Item::Unavailable) {
      bench.stores.failingReads.insert(item);
      bench.stores.readFailureKinds[item] = c.item == Item::Locked ? Kind::Locked : Kind::Unavailable;
    }
    bench.network->on("GET", QStringLiteral("/v1/me"), {c.me});
    WorkspaceModel& model = bench.make();
    // The migration ends with the flag set, or (not settled) with the reload after its failure.
    if (c.asked || c.checked) {
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return c.checked ? bench.cliChecked() : !bench.network->requests().empty() && bench.announcements() >= 3; },
          20000));
    } else {
      QCoro::waitFor(model.migrateCLISignInIfNeeded());  // in order behind the start's
    }
    EXPECT_EQ(bench.cliChecked(), c.checked);
    EXPECT_EQ(!bench.network->requests().empty(), c.asked);
    EXPECT_EQ(model.activeId(), u"A");
    if (c.item == Item::Token && c.checked && !c.hasDefault) {
      EXPECT_EQ(bench.directory().defaultId, u"W");
    }
  }
}

TEST(WorkspaceCLIAdoption, AMenuSignInIsAdoptedWithoutMovingTheWindow) {
  WorkspaceBench bench;
  bench.markCLIChecked();
  bench.save(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("ta"), true);
  WorkspaceModel& model = bench.make();
  bench.stores.tokens[bench.cliAccount()] = QStringLiteral("cli-token");
  bench.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, meBody(QStringLiteral("W"), QStringLiteral("Wide")))});
  bench.resetCounts();
  emit bench.events.cliSignedIn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.workspaces().size() == 2; }, 20000));
  EXPECT_EQ(model.activeId(), u"A");
  EXPECT_EQ(model.defaultId(), u"W");
  ASSERT_TRUE(QTest::qWaitFor([&] { return bench.host.recorded.size() == 1; }, 20000));
  EXPECT_EQ(bench.announcements(), 1);
}

}  // namespace
}  // namespace velmora::kit::accounts
