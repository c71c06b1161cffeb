#include "kit/cli/command_handoff.hpp"

#include <QSettings>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/accounts/workspace_directory.hpp"

namespace velmora::kit::cli {
namespace {

const QString kHandoffApi = QStringLiteral("https://api.test");

QStringList split(const char* text) { return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts); }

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
  // Through the road the app takes: the tokens read on the keyring worker.
  Environment made(const char* arguments) {
    return QCoro::waitFor(CommandHandoff::environment(worker, kServer, base, kHandoffApi, split(arguments))).value();
  }
  std::expected<Environment, QString> tried(const char* arguments) {
    return QCoro::waitFor(CommandHandoff::environment(worker, kServer, base, kHandoffApi, split(arguments)));
  }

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

TEST_F(CommandHandoffEnvironment, EveryCommandReadsTheTokensAfresh) {
  EXPECT_EQ(made("logs sync --json").at("VELMORA_TOKEN_A"), u"ta");
  stores.tokens[QStringLiteral("https://api.test#a")] = QStringLiteral("renewed");
  EXPECT_EQ(made("logs sync --json").at("VELMORA_TOKEN_A"), u"renewed");
}

}  // namespace
}  // namespace velmora::kit::cli
