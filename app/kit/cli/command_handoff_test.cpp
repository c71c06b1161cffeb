#include "kit/cli/command_handoff.hpp"

#include <QSettings>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/accounts/workspace_directory.hpp"
#include "kit/accounts/workspace_token.hpp"

namespace velmora::kit::cli {
namespace {

const QString kHandoffApi = QStringLiteral("https://api.test");

QStringList split(const char* text) { return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts); }

// Through the road the app takes (the tokens read on the keyring worker): the environment a
// command is handed, or what the user is told of why it may not run.
std::expected<Environment, QString> handed(accounts::KeyringWorker& worker, const QUrl& server, const Environment& base,
                                           const char* arguments) {
  auto made = QCoro::waitFor(CommandHandoff::environment(worker, server, base, kHandoffApi, split(arguments)));
  if (!made) return std::unexpected(made.error().text());
  return std::move(*made);
}

TEST(CommandHandoffKind, OnlyTheCommandsThatReachTheServerGetTokens) {
  const struct {
    const char* arguments;
    CLIHandoffKind kind;
  } cases[] = {
      {"login", CLIHandoffKind::Login},
      {"--json login", CLIHandoffKind::Login},
      {"logs status --json", CLIHandoffKind::NoTokens},
      {"--json logs show /p", CLIHandoffKind::NoTokens},
      {"logs allow /p --workspace w", CLIHandoffKind::NoTokens},
      {"logs deny /p", CLIHandoffKind::NoTokens},
      {"logs workspace /p w", CLIHandoffKind::NoTokens},
      {"logs default-workspace w", CLIHandoffKind::NoTokens},
      {"jobs agents --json", CLIHandoffKind::NoTokens},
      {"logs sync --json", CLIHandoffKind::AllWorkspaces},
      {"logs sync --dry-run --json", CLIHandoffKind::AllWorkspaces},
      {"jobs run --json", CLIHandoffKind::DefaultOnly},
      {"logs --json status", CLIHandoffKind::AllWorkspaces},  // an option between the words ends the command
      {"status", CLIHandoffKind::AllWorkspaces},
      {"", CLIHandoffKind::AllWorkspaces},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandHandoff::kindOf(split(c.arguments)), c.kind) << c.arguments;
}

TEST(CommandHandoffReads, OnlyCommandsThatReadThisComputerCountAsReading) {
  const struct {
    const char* arguments;
    bool onlyReads;
  } cases[] = {
      {"--json logs status", true},
      {"--json logs show -- /p", true},
      {"--json logs sync --dry-run", true},
      {"--json logs sync", false},
      {"--json logs sync --session /p", false},
      {"--json logs allow --workspace w -- /p", false},
      {"--json logs deny -- /p", false},
      {"--json logs workspace -- /p w", false},
      {"--json logs default-workspace -- w", false},
      {"--json jobs agents", false},
      {"--json jobs run --agent claude", false},
      {"--json jobs run --dry-run", false},
      {"--json login", false},
      {"--json status", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandHandoff::onlyReads(split(c.arguments)), c.onlyReads) << c.arguments;
}

class CommandHandoffEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory.save(QStringLiteral("ta"), {QStringLiteral("a"), QStringLiteral("A")}, true));
    ASSERT_TRUE(directory.save(QStringLiteral("tb"), {QStringLiteral("b"), QStringLiteral("B")}, false));
    directory.setDefaultId(QStringLiteral("b"));
    settings.sync();  // for the worker's own settings object
  }
  Environment made(const char* arguments) { return handed(worker, kServer, base, arguments).value(); }
  std::expected<Environment, QString> tried(const char* arguments) { return handed(worker, kServer, base, arguments); }

  const QUrl kServer{QStringLiteral("https://api.test/")};
  QTemporaryDir dir;
  QSettings settings{dir.filePath(QStringLiteral("s.conf")), QSettings::IniFormat};
  testing::MemoryStores stores;
  accounts::WorkspaceDirectory directory{kServer, settings, stores.factory()};
  accounts::KeyringWorker worker{settings.fileName(), stores.keyring()};
  const Environment base{{"VELMORA_TOKEN", "own"}, {"VELMORA_TOKEN_OLD", "old"}, {"HOME", "/h"}};
};

TEST_F(CommandHandoffEnvironment, LocalCommandsKeepTheSwitchesWithoutAnyToken) {
  const Environment local = made("logs status --json");
  EXPECT_EQ(local.at("VELMORA_NO_KEYCHAIN"), u"1");
  EXPECT_EQ(local.at("VELMORA_MULTI_WORKSPACE"), u"1");
  EXPECT_EQ(local.at("VELMORA_API_URL"), kHandoffApi);
  for (const char* name : {"VELMORA_TOKEN", "VELMORA_TOKEN_OLD", "VELMORA_TOKEN_A", "VELMORA_TOKEN_B"}) {
    EXPECT_FALSE(local.contains(QString::fromLatin1(name))) << name;
  }
}

TEST_F(CommandHandoffEnvironment, SyncGetsEveryTokenAndJobsRunTheDefaultOnly) {
  const Environment sync = made("logs sync --dry-run --json");
  EXPECT_EQ(sync.at("VELMORA_TOKEN"), u"tb");
  EXPECT_EQ(sync.at("VELMORA_TOKEN_A"), u"ta");
  EXPECT_EQ(sync.at("VELMORA_TOKEN_B"), u"tb");

  const Environment run = made("jobs run --json");
  EXPECT_EQ(run.at("VELMORA_TOKEN"), u"tb");
  EXPECT_FALSE(run.contains("VELMORA_TOKEN_A"));
  EXPECT_FALSE(run.contains("VELMORA_TOKEN_OLD"));

  const Environment login = made("login");
  EXPECT_EQ(login.at("VELMORA_TOKEN"), u"own");
  EXPECT_FALSE(login.contains("VELMORA_NO_KEYCHAIN"));
}

// A token the keyring will not give stops the commands it is handed to, in the app's words for
// the keyring's trouble: they would otherwise run as if nobody were signed in. The commands
// that are handed no token never ask the keyring.
TEST_F(CommandHandoffEnvironment, AKeyringThatWillNotGiveATokenStopsTheCommandsThatNeedIt) {
  using Kind = accounts::KeychainError::Kind;
  const struct {
    const char* item;
    Kind kind;
    QString said;
  } cases[] = {
      {"https://api.test#b", Kind::Locked,
       QStringLiteral("Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try again.")},
      {"https://api.test#a", Kind::Unavailable,
       QStringLiteral("No keyring service is running, so Velmora could not read your saved sign-in. Start your "
                      "desktop's keyring, then try again.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    stores.failingReads = {QString::fromLatin1(c.item)};
    stores.readFailureKinds[QString::fromLatin1(c.item)] = c.kind;
    EXPECT_EQ(tried("logs sync --json"), std::unexpected(c.said));
    // The job runner is handed the default workspace's token (b's) alone.
    const auto run = tried("jobs run --json");
    if (c.kind == Kind::Locked) {
      EXPECT_EQ(run, std::unexpected(c.said));
    } else {
      EXPECT_EQ(run.value().at("VELMORA_TOKEN"), u"tb");
    }
  }
  stores.failingReads = {QStringLiteral("https://api.test#a"), QStringLiteral("https://api.test#b")};
  const Environment local = made("logs status --json");
  EXPECT_EQ(local.at("VELMORA_MULTI_WORKSPACE"), u"1");
  EXPECT_FALSE(local.contains("VELMORA_TOKEN"));
}

// A token too long for any environment stops the commands it would be handed to, in the words
// the window uses for it.
TEST_F(CommandHandoffEnvironment, ATokenTooLongToHandStopsTheCommandsThatNeedIt) {
  stores.tokens[QStringLiteral("https://api.test#a")] = QString(accounts::longestToken + 1, u't');
  const QString said =
      QStringLiteral("Your saved sign-in is longer than 16 KiB, too long for Velmora to use. Sign in again.");
  EXPECT_EQ(tried("logs sync --json"), std::unexpected(said));
  EXPECT_EQ(made("jobs run --json").at("VELMORA_TOKEN"), u"tb");  // the default's own is fine
  EXPECT_FALSE(made("logs status --json").contains("VELMORA_TOKEN_A"));
}

TEST_F(CommandHandoffEnvironment, EveryCommandReadsTheTokensAfresh) {
  EXPECT_EQ(made("logs sync --json").at("VELMORA_TOKEN_A"), u"ta");
  stores.tokens[QStringLiteral("https://api.test#a")] = QStringLiteral("renewed");
  EXPECT_EQ(made("logs sync --json").at("VELMORA_TOKEN_A"), u"renewed");
}

// The first start: no workspace on record, so no token to hand. A sign-in saved before its
// workspace was known, or the program's own still to take over, that the keyring keeps locked
// (or that is too long to use) stops a sync: it would run as if nobody were signed in. A
// keyring out of reach with nothing on record is no sign-in, and the sync runs without one.
TEST(CommandHandoffFirstStart, ABlockedSignInStopsTheCommandsThatNeedOne) {
  using Kind = accounts::KeychainError::Kind;
  enum class Item { None, Token, TooLong, Locked, Unavailable };
  const QString lockedApp =
      QStringLiteral("Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try again.");
  const QString lockedProgram =
      QStringLiteral("Your keyring is locked, so Velmora could not read the CLI's sign-in. Unlock it, then try again.");
  const struct {
    const char* name;
    Item unlabelled;
    Item program;
    std::optional<QString> said;  // none: the sync runs
    bool signedIn;                // a sync would go as someone
  } cases[] = {
      {"nothing anywhere", Item::None, Item::None, std::nullopt, false},
      {"the app's sign-in, not yet labelled", Item::Token, Item::None, std::nullopt, true},
      {"the program's sign-in, still to take over", Item::None, Item::Token, std::nullopt, true},
      {"the app's sign-in locked", Item::Locked, Item::Token, lockedApp, false},
      {"the program's sign-in locked", Item::None, Item::Locked, lockedProgram, false},
      {"the app's sign-in too long", Item::TooLong, Item::None,
       QStringLiteral("Your saved sign-in is longer than 16 KiB, too long for Velmora to use. Sign in again."), false},
      {"the program's sign-in too long", Item::None, Item::TooLong,
       QStringLiteral("The CLI's sign-in is longer than 16 KiB, too long for Velmora to use. Sign in here instead."),
       false},
      {"no keyring service", Item::Unavailable, Item::Unavailable, std::nullopt, false},
  };
  const QUrl server(QStringLiteral("https://api.test/"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    testing::MemoryStores stores;
    accounts::KeyringWorker worker(dir.filePath(QStringLiteral("s.conf")), stores.keyring());
    for (const auto& [account, item] : {std::pair{QStringLiteral("https://api.test"), c.unlabelled},
                                        std::pair{QStringLiteral("app.velmora.cli https://api.test"), c.program}}) {
      if (item == Item::Token) stores.tokens[account] = QStringLiteral("token");
      if (item == Item::TooLong) stores.tokens[account] = QString(accounts::longestToken + 1, u't');
      if (item == Item::Locked || item == Item::Unavailable) {
        stores.failingReads.insert(account);
        stores.readFailureKinds[account] = item == Item::Locked ? Kind::Locked : Kind::Unavailable;
      }
    }
    const auto run = [&](const char* arguments) { return handed(worker, server, {}, arguments); };
    for (const char* command : {"logs sync --json", "jobs run --json"}) {
      const auto environment = run(command);
      if (c.said) {
        EXPECT_EQ(environment, std::unexpected(*c.said)) << command;
      } else {
        ASSERT_TRUE(environment) << command;
        EXPECT_FALSE(environment->contains("VELMORA_TOKEN")) << command;
      }
    }
    EXPECT_TRUE(run("logs status --json"));  // handed no token, it asks nothing of the keyring
    const auto signedIn = QCoro::waitFor(worker.withDirectory(
        server, [](const accounts::WorkspaceDirectory& d) { return CommandHandoff::syncSignedIn(d); }));
    if (c.said) {
      EXPECT_EQ(signedIn.error().text(), *c.said);
    } else {
      EXPECT_EQ(signedIn.value(), c.signedIn);
    }
  }
}

}  // namespace
}  // namespace velmora::kit::cli
