/*
 * Checks token lookup, variable naming, the keychain switch, the keyring store's messages and the
 * scrubbing of token variables. The lookup, switch and store tests build a World, an in-memory
 * environment and keychain, and pass its sources() to the code under test. Messages are compared
 * in full, so a change of wording must be made here too. The last test works on the real process
 * environment instead.
 */
#include "auth/token.hpp"

#include <gtest/gtest.h>

#include <map>

#include "auth/scrub.hpp"
#include "support/error_printer.hpp"

namespace velmora::auth {
namespace {

using velmora_keyring::Failure;

constexpr char kApi[] = "https://app.example";
const std::string kNoKeychainMessage =
    "not logged in — no default token was passed to this run (VELMORA_TOKEN is unset and VELMORA_NO_KEYCHAIN=1); "
    "choose the default workspace in Velmora for Mac";

// A run's environment and keychain.
struct World {
  std::map<std::string, std::string, std::less<>> vars;
  MemoryKeychain keychain;

  // The returned Sources points back into this World, so the World must outlive it, and later
  // changes to vars or the keychain show through it.
  Sources sources() {
    return Sources{[this](std::string_view name) -> std::optional<std::string> {
                     const auto it = vars.find(name);
                     return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
                   },
                   &keychain};
  }
};

// Each row gives the environment, whether the keychain holds kc-tok, and the outcome. Where a
// stored item must be ignored, the row shows that the variable or the switch is consulted first.
TEST(TokenFor, EnvironmentThenKeychain) {
  const struct {
    const char* name;
    std::map<std::string, std::string, std::less<>> vars;
    bool stored;
    std::string expect;  // a token, or the error's debug form
  } cases[] = {
      {"variable wins", {{"VELMORA_TOKEN", "env-tok"}}, true, "env-tok"},
      {"empty variable is unset", {{"VELMORA_TOKEN", ""}}, true, "kc-tok"},
      {"keychain item", {}, true, "kc-tok"},
      {"nothing anywhere", {}, false, CliError::not_logged_in("not logged in — run `velmora login`").debug()},
      {"keychain off", {{"VELMORA_NO_KEYCHAIN", "1"}}, true, CliError::not_logged_in(kNoKeychainMessage).debug()},
      {"keychain off, empty token", {{"VELMORA_NO_KEYCHAIN", "1"}, {"VELMORA_TOKEN", ""}}, true,
       CliError::not_logged_in(kNoKeychainMessage).debug()},
      {"keychain off but token given", {{"VELMORA_NO_KEYCHAIN", "1"}, {"VELMORA_TOKEN", "t"}}, true, "t"},
      {"only exactly 1 turns it off", {{"VELMORA_NO_KEYCHAIN", "true"}}, true, "kc-tok"},
      {"1 with spaces does not", {{"VELMORA_NO_KEYCHAIN", " 1"}}, true, "kc-tok"},
      {"invalid UTF-8 is replaced", {{"VELMORA_TOKEN", "a\xFF"}}, true, "a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    World w;
    w.vars = c.vars;
    if (c.stored) w.keychain.items[{"app.velmora.cli", kApi}] = "kc-tok";
    // The extra slashes must be stripped for the item stored under kApi to be found, so the kc-tok
    // rows test user_key as well.
    auto token = token_for(std::string(kApi) + "//", w.sources());
    EXPECT_EQ(token ? *token : token.error().debug(), c.expect) << c.name;
  }
}

TEST(TokenFor, KeychainFailureIsNeverNotLoggedIn) {
  World w;
  // fail makes the keychain report a failure instead of an empty result; token_for must then give
  // `other`, since advice to log in would hide the real cause.
  w.keychain.fail = Failure{Failure::Kind::Unavailable, "no session bus"};
  EXPECT_EQ(token_for(kApi, w.sources()).error(), CliError::other("the OS keychain is unavailable: no session bus — set `VELMORA_TOKEN` (or `VELMORA_TOKEN_<WORKSPACE>`) to a token from the web app, or run inside a desktop session"));
  w.keychain.fail = Failure{Failure::Kind::Failed, "locked"};
  EXPECT_EQ(token_for(kApi, w.sources()).error(), CliError::other("could not read the OS keychain: locked"));
}

TEST(WorkspaceToken, OwnVariableThenTheAppsItemNeverTheDefault) {
  World w;
  w.vars["VELMORA_TOKEN"] = "default";
  w.keychain.items[{"app.velmora.cli", kApi}] = "cli";
  // Both places that hold a default token are filled, so nullopt here shows that neither is
  // borrowed for a named workspace.
  EXPECT_EQ(workspace_token(kApi, "Team.A-1", w.sources()).value(), std::nullopt);
  EXPECT_EQ(token_for_workspace(kApi, "Team.A-1", w.sources()).error(),
            CliError::not_logged_in(
                "no token for workspace Team.A-1 — set VELMORA_TOKEN_TEAM_A_1 or choose it in Velmora for Mac"));

  w.keychain.items[{"app.velmora.mac", "https://app.example#Team.A-1"}] = "app-tok";
  EXPECT_EQ(token_for_workspace(std::string(kApi) + "/", "Team.A-1", w.sources()).value(), "app-tok");
  w.vars["VELMORA_TOKEN_TEAM_A_1"] = "var-tok";
  EXPECT_EQ(token_for_workspace(kApi, "Team.A-1", w.sources()).value(), "var-tok");
  EXPECT_EQ(token_for_workspace(kApi, std::nullopt, w.sources()).value(), "default");

  w.vars.erase("VELMORA_TOKEN_TEAM_A_1");
  w.vars["VELMORA_NO_KEYCHAIN"] = "1";
  // The app's item is still stored, so the switch alone causes this nullopt; workspace_token
  // reports the token as absent, not as an error.
  EXPECT_EQ(workspace_token(kApi, "Team.A-1", w.sources()).value(), std::nullopt);
}

// `a-b` and `a_b` give the same variable, and the two bytes of the accented letter give a single
// underscore.
TEST(WorkspaceEnvVar, ManglesTheIdCharacterByCharacter) {
  const struct {
    const char* id;
    const char* var;
  } cases[] = {
      {"Team.A-1", "VELMORA_TOKEN_TEAM_A_1"},
      {"a-b", "VELMORA_TOKEN_A_B"},
      {"a_b", "VELMORA_TOKEN_A_B"},
      {"caf\xC3\xA9", "VELMORA_TOKEN_CAF_"},
      {"", "VELMORA_TOKEN_"},
  };
  for (const auto& c : cases) EXPECT_EQ(workspace_env_var(c.id), c.var) << c.id;
}

TEST(KeychainGate, OffOnlyForExactlyOne) {
  World w;
  EXPECT_TRUE(keychain_gate(w.sources().env));
  w.vars["VELMORA_NO_KEYCHAIN"] = "1";
  EXPECT_EQ(keychain_gate(w.sources().env).error(),
            CliError::other("the OS keychain is off for this run (VELMORA_NO_KEYCHAIN=1)"));
  // Direct reads and writes are gated too, and fail with the gate's message rather than looking
  // empty.
  EXPECT_EQ(keychain_get("app.velmora.cli", kApi, w.sources()).error().message(),
            "the OS keychain is off for this run (VELMORA_NO_KEYCHAIN=1)");
  EXPECT_EQ(KeyringStore(w.sources()).set(kApi, "t").error().message(),
            "the OS keychain is off for this run (VELMORA_NO_KEYCHAIN=1)");
  EXPECT_TRUE(w.keychain.items.empty());
}

TEST(KeyringStoreTest, MapsEachFailureToItsOperation) {
  World w;
  KeyringStore store(w.sources());
  ASSERT_TRUE(store.set("https://app.example", "t1"));
  EXPECT_EQ(w.keychain.items.at({"app.velmora.cli", "https://app.example"}), "t1");
  auto item = store.entry("https://app.example");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->get().value(), "t1");
  ASSERT_TRUE(item->remove());
  ASSERT_TRUE(item->remove());  // nothing left to remove is fine
  EXPECT_TRUE(w.keychain.items.empty());

  // The same failure is worded by its operation: set says write, remove says update.
  w.keychain.fail = Failure{Failure::Kind::Failed, "refused"};
  const KeyringEntry entry(w.keychain, "a");
  EXPECT_EQ(entry.set("t").error().message(), "could not write the OS keychain: refused");
  EXPECT_EQ(entry.remove().error().message(), "could not update the OS keychain: refused");
  w.keychain.fail = Failure{Failure::Kind::Unavailable, "no bus"};
  // An unavailable keychain is reported when the entry is opened, without the advice about
  // variables that token_for's error carries.
  EXPECT_EQ(store.entry("a").error().message(), "the OS keychain is unavailable: no bus");
}

TEST(Scrub, RemovesTokenVariablesOnly) {
  const std::vector<std::string> env = {
      "VELMORA_TOKEN=a",       "VELMORA_TOKEN_=b",         "VELMORA_TOKEN_TEAM=c", "VELMORA_TOKENS=d",
      "VELMORA_NO_KEYCHAIN=1", "VELMORA_API_URL=http://x", "PATH=/bin",            "VELMORA_TOKEN_\xFF=e",
      "velmora_token=f",
  };
  // Kept entries hold their order. Names match case-sensitively: VELMORA_TOKENS, the lower-case
  // name and a suffix with a non-UTF-8 byte stay, while VELMORA_TOKEN_ with an empty suffix goes.
  EXPECT_EQ(scrub_token_vars(env), (std::vector<std::string>{"VELMORA_TOKENS=d", "VELMORA_NO_KEYCHAIN=1",
                                                             "VELMORA_API_URL=http://x", "PATH=/bin",
                                                             "VELMORA_TOKEN_\xFF=e", "velmora_token=f"}));
}

TEST(Scrub, ChildEnvironmentLosesInheritedTokens) {
  ::setenv("VELMORA_TOKEN_SCRUBTEST", "secret", 1);
  // Taken while the variable is set; the variable is unset before the checks so that later tests
  // do not inherit it.
  const auto child = scrub_inherited_tokens();
  ::unsetenv("VELMORA_TOKEN_SCRUBTEST");
  for (const auto& entry : child) EXPECT_FALSE(entry.starts_with("VELMORA_TOKEN")) << entry;
  // An empty result would pass the loop above without checking anything.
  EXPECT_FALSE(child.empty());
}

}  // namespace
}  // namespace velmora::auth
