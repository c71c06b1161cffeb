/*
 * Checks how handoffs become variables and how `make` merges them with an inherited environment.
 * Most cases use literal maps and compare the result whole or by key, so no keyring or real
 * process environment is involved. The directory test runs against in-memory token stores and a
 * temporary settings file. The parent-process test depends on the test body itself running on the
 * process's first thread.
 */
#include "kit/cli/cli_environment.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include "kit/accounts/workspace_directory.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::cli {
namespace {

const QString kApi = QStringLiteral("https://api.test");
// What PATH becomes when nothing is inherited and HOME is "/h": the six standard folders in search
// order.
const QString kDefaultPath = QStringLiteral("/h/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin");

// Leaves `apiURL` unset, so `make` falls back to the address passed to it unless a test fills the
// field in.
CLITokenHandoff handoff(std::optional<QString> token, std::optional<QString> id, std::vector<accounts::WorkspaceToken> list = {}) {
  return CLITokenHandoff{std::move(token), std::move(id), std::move(list), std::nullopt};
}

// One underscore replaces one whole character, not one byte: the accented letter takes two bytes
// in UTF-8 and the emoji four, yet each gives a single "_". In "CAF__1" the second underscore is
// the space. An empty id leaves just the prefix.
TEST(CLIEnvironmentWorkspaceVariable, UpperCasesLettersAndReplacesTheRest) {
  const struct {
    QString id;
    const char* name;
  } cases[] = {
      {QStringLiteral("ws_9f.x-1"), "VELMORA_TOKEN_WS_9F_X_1"},
      {QString(), "VELMORA_TOKEN_"},
      {QString::fromUtf8("caf\u00e9 1"), "VELMORA_TOKEN_CAF__1"},
      {QString::fromUtf8("a\U0001F600b"), "VELMORA_TOKEN_A_B"},
  };
  for (const auto& c : cases) EXPECT_EQ(CLIEnvironment::workspaceVariable(c.id), QString::fromLatin1(c.name));
}

// The app and the program take their default address from separate build definitions, and the last
// check holds the two equal. The path must be empty, so even a trailing slash fails.
TEST(CLIEnvironmentDefaultAPIURL, IsTheCLIsHTTPSOrigin) {
  const QUrl url(CLIEnvironment::defaultAPIURL(), QUrl::StrictMode);
  EXPECT_TRUE(url.isValid());
  EXPECT_EQ(url.scheme(), u"https");
  EXPECT_EQ(url.path(), QString());
  EXPECT_EQ(CLIEnvironment::defaultAPIURL(), QStringLiteral(VELMORA_CLI_DEFAULT_API_URL));
}

TEST(CLITokenHandoffVariables, DefaultAndWorkspaceTokens) {
  // An empty token is treated like a missing one, and it takes the default workspace variable away
  // with it.
  EXPECT_EQ(handoff(QString(), QStringLiteral("acme")).variables(), Environment{});
  EXPECT_EQ(handoff(QStringLiteral("t0"), std::nullopt).variables(), (Environment{{"VELMORA_TOKEN", "t0"}}));
  EXPECT_EQ(handoff(QStringLiteral("t0"), QStringLiteral("acme")).variables(),
            (Environment{{"VELMORA_TOKEN", "t0"}, {"VELMORA_DEFAULT_WORKSPACE", "acme"}}));
  // "a-b" and "a_b" share VELMORA_TOKEN_A_B, so neither is given; "d" has an empty token. Only "c"
  // is left.
  EXPECT_EQ(handoff(std::nullopt, std::nullopt, {{"a-b", "t1"}, {"a_b", "t2"}, {"c", "t3"}, {"d", ""}}).variables(),
            (Environment{{"VELMORA_TOKEN_C", "t3"}}));
}

// The token values here are real strings, so the exact comparison would fail if one reached the
// text. The counts 0, 1 and 2 cover both plural forms and the singular.
TEST(CLITokenHandoffDescription, NeverHoldsATokenAndCountsWorkspaces) {
  EXPECT_EQ(handoff(QStringLiteral("secret"), std::nullopt).description(), u"CLITokenHandoff(0 workspaces, tokens redacted)");
  EXPECT_EQ(handoff(std::nullopt, std::nullopt, {{"a", "secret"}}).description(),
            u"CLITokenHandoff(1 workspace, tokens redacted)");
  EXPECT_EQ(handoff(std::nullopt, std::nullopt, {{"a", "s"}, {"b", "s"}}).description(),
            u"CLITokenHandoff(2 workspaces, tokens redacted)");
}

// The first half hands over nothing at all, which shows what the mere presence of a handoff does;
// the second half fills it in.
TEST(CLIEnvironmentMake, WithAHandoffReplacesInheritedTokens) {
  const Environment base{{"VELMORA_TOKEN", "old"}, {"VELMORA_TOKEN_OLD", "old"}, {"VELMORA_DEFAULT_WORKSPACE", "kept"},
                         {"VELMORA_MULTI_WORKSPACE", "1"}, {"VELMORA_API_URL", "https://other"}, {"HOME", "/h"}};
  const Environment made = CLIEnvironment::make(base, kApi, handoff(std::nullopt, std::nullopt));
  // Comparing the whole map also catches a leftover variable. Both old tokens and the
  // multi-workspace switch are gone and the inherited address is replaced, while
  // VELMORA_DEFAULT_WORKSPACE, which is not a token variable, stays.
  EXPECT_EQ(made, (Environment{{"VELMORA_DEFAULT_WORKSPACE", "kept"}, {"VELMORA_NO_KEYCHAIN", "1"},
                               {"VELMORA_API_URL", kApi}, {"HOME", "/h"}, {"PATH", kDefaultPath}}));

  auto withAddress = handoff(QStringLiteral("t0"), QString(), {{"c", "t3"}});
  withAddress.apiURL = QStringLiteral("https://mine");
  const Environment full = CLIEnvironment::make(base, kApi, withAddress);
  EXPECT_EQ(full.at("VELMORA_TOKEN"), u"t0");
  EXPECT_EQ(full.at("VELMORA_TOKEN_C"), u"t3");
  EXPECT_EQ(full.at("VELMORA_DEFAULT_WORKSPACE"), u"kept");  // an empty id sets nothing
  EXPECT_EQ(full.at("VELMORA_MULTI_WORKSPACE"), u"1");       // but counts as present
  // The handoff's own address wins over both the inherited one and the argument.
  EXPECT_EQ(full.at("VELMORA_API_URL"), u"https://mine");
  EXPECT_FALSE(full.contains("VELMORA_TOKEN_OLD"));
}

// The two ids clash, so no workspace token is passed on, but the switch looks at the list and not
// at the variables it produced. A default token alone does not set it.
TEST(CLIEnvironmentMake, MultiWorkspaceFollowsDefaultIdOrListedWorkspaces) {
  EXPECT_TRUE(CLIEnvironment::make({}, kApi, handoff(QStringLiteral("t"), std::nullopt, {{"a-b", "1"}, {"a_b", "2"}}))
                  .contains("VELMORA_MULTI_WORKSPACE"));
  EXPECT_FALSE(CLIEnvironment::make({}, kApi, handoff(QStringLiteral("t"), std::nullopt)).contains("VELMORA_MULTI_WORKSPACE"));
}

// An empty inherited address counts as unset and is replaced by the argument, while one with a
// value is kept. Tokens stay and the keyring switch is not added, in contrast to a run with a
// handoff.
TEST(CLIEnvironmentMake, WithoutAHandoffKeepsWhatItInherits) {
  const Environment base{{"VELMORA_TOKEN", "own"}, {"VELMORA_TOKEN_OLD", "old"}, {"VELMORA_API_URL", ""}};
  const Environment login = CLIEnvironment::make(base, kApi, std::nullopt);
  EXPECT_EQ(login.at("VELMORA_TOKEN"), u"own");
  EXPECT_EQ(login.at("VELMORA_TOKEN_OLD"), u"old");
  EXPECT_EQ(login.at("VELMORA_API_URL"), kApi);
  EXPECT_FALSE(login.contains("VELMORA_NO_KEYCHAIN"));
  EXPECT_EQ(CLIEnvironment::make({{"VELMORA_API_URL", "https://set"}}, kApi, std::nullopt).at("VELMORA_API_URL"),
            u"https://set");
}

// The system signals a child when the thread that started it ends: only the process's first
// thread, whose end is the process's, names the app as the parent to end with.
TEST(CLIEnvironmentEndWithThisProcess, OnlyFromTheProcesssFirstThreadAndNeverInherited) {
  const QString variable = QStringLiteral("VELMORA_PARENT_PID");
  // Both branches of `make` are tried, since the inherited parent has to be dropped with a handoff
  // and without one.
  for (const auto& handed : {std::optional<CLITokenHandoff>(handoff(QStringLiteral("t"), std::nullopt)),
                             std::optional<CLITokenHandoff>()}) {
    const Environment made = CLIEnvironment::make({{variable, QStringLiteral("4242")}}, kApi, handed);
    EXPECT_FALSE(made.contains(variable)) << "an inherited parent stays";
  }

  Environment onFirstThread;
  CLIEnvironment::endWithThisProcess(onFirstThread);
  // Starting from an empty map, the equality also shows that no other variable is written.
  EXPECT_EQ(onFirstThread, (Environment{{variable, QString::number(QCoreApplication::applicationPid())}}));

  Environment onHelper{{QStringLiteral("HOME"), QStringLiteral("/h")}};
  std::thread helper([&onHelper] { CLIEnvironment::endWithThisProcess(onHelper); });
  // The join has to come before the comparison: the helper works on `onHelper` by reference, and
  // the map must outlive the thread.
  helper.join();
  EXPECT_EQ(onHelper, (Environment{{QStringLiteral("HOME"), QStringLiteral("/h")}}));
}

TEST(CLIEnvironmentMake, AppendsTheStandardFoldersToPath) {
  // The empty piece between the colons disappears, "/usr/bin" is not repeated, and the five other
  // standard folders follow the inherited entries.
  EXPECT_EQ(CLIEnvironment::make({{"PATH", "/usr/bin::/custom"}, {"HOME", "/h"}}, kApi, std::nullopt).at("PATH"),
            u"/usr/bin:/custom:/h/.local/bin:/usr/local/bin:/bin:/usr/sbin:/sbin");
  // "/bin/" differs as text from "/bin", so all six folders are appended after it.
  EXPECT_EQ(CLIEnvironment::make({{"PATH", "/bin/:"}, {"HOME", "/h"}}, kApi, std::nullopt).at("PATH"),
            QStringLiteral("/bin/:") + kDefaultPath);
  EXPECT_EQ(CLIEnvironment::make({{"HOME", "/h"}}, kApi, std::nullopt).at("PATH"), kDefaultPath);
  // Without HOME the user's own home folder stands in.
  EXPECT_TRUE(CLIEnvironment::make({}, kApi, std::nullopt).at("PATH").startsWith(QDir::homePath() + QStringLiteral("/.local/bin:")));
}

// Settings live in a temporary ini file and tokens in memory, so the user's own sign-ins are
// neither read nor changed.
TEST(CLITokenHandoffFromDirectory, TakesTheDirectorysSignIns) {
  QTemporaryDir dir;
  QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
  testing::MemoryStores stores;
  accounts::WorkspaceDirectory directory(QUrl(QStringLiteral("https://api.test//")), settings, stores.factory());
  ASSERT_TRUE(directory.save(QStringLiteral("ta"), {QStringLiteral("a"), QStringLiteral("A")}, true));
  ASSERT_TRUE(directory.save(QStringLiteral("tb"), {QStringLiteral("b"), QStringLiteral("B")}, false));
  // The default moves to "b" after "a" was saved first, so the checks below can tell the chosen
  // default from the first entry.
  directory.setDefaultId(QStringLiteral("b"));

  const CLITokenHandoff all = CLITokenHandoff::fromDirectory(directory).value();
  EXPECT_EQ(all.defaultToken, QStringLiteral("tb"));
  EXPECT_EQ(all.defaultWorkspaceId, QStringLiteral("b"));
  EXPECT_EQ(all.workspaces, (std::vector<accounts::WorkspaceToken>{{"a", "ta"}, {"b", "tb"}}));
  // The directory was given an address ending in two slashes; the handoff carries it without them.
  EXPECT_EQ(all.apiURL, QStringLiteral("https://api.test"));

  const CLITokenHandoff one = CLITokenHandoff::defaultOnly(directory).value();
  EXPECT_TRUE(one.workspaces.empty());
  EXPECT_EQ(one.defaultToken, QStringLiteral("tb"));
  // Starts from an unrelated inherited token to show that a handoff of the default alone still
  // clears it, and that workspace "a", though signed in, is not passed on.
  const Environment made = CLIEnvironment::make({{"VELMORA_TOKEN_X", "x"}}, kApi, one);
  EXPECT_FALSE(made.contains("VELMORA_TOKEN_X"));
  EXPECT_FALSE(made.contains("VELMORA_TOKEN_A"));
}

}  // namespace
}  // namespace velmora::kit::cli
