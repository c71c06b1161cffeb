// `velmora apps` of the built binary against the fake service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace velmora::testing {
namespace {

// A recognisable value that the tests can search for in the output.
constexpr char kSecret[] = "vla_live_7f3c9d2e-secret";

// Moves on by one character after a match, so overlapping matches count too: aa occurs twice in
// aaa.
std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) ++n;
  return n;
}

// Each test gets its own fake service and its own temporary home, so replies, recorded requests
// and files do not carry over from one test to the next.
struct AppsE2E : ::testing::Test {
  FakeService service;
  TempDir home;

  // Puts the service address and, if asked, --json before the subcommand. The token comes from the
  // environment and the keychain is switched off, so the result does not depend on the machine's
  // own sign-in.
  RunResult velmora(std::vector<std::string> args, bool json = false) {
    std::vector<std::string> argv = {"--api-url", service.url()};
    if (json) argv.push_back("--json");
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options;
    options.env = {{"HOME", home.path}, {"VELMORA_TOKEN", "tok-owner"}, {"VELMORA_NO_KEYCHAIN", "1"}};
    return run_velmora(argv, options);
  }
};

TEST_F(AppsE2E, EachSubcommandSendsItsRequestWithEncodedSegments) {
  // One subcommand with the reply the fake gives and the text expected from it. The path and the
  // target differ where a segment needs escaping: a slash inside an app name must travel as %2F,
  // or it would read as another segment.
  struct Case {
    std::vector<std::string> args;
    const char* method;
    const char* path;    // decoded, as the fake routes it
    const char* target;  // as sent
    std::string reply;
    std::string text;
  };
  // The list row also covers a missing last_used_at, printed as never, and a disabled app without
  // keys, printed as revoked. The export row has its members out of order to show that they are
  // printed sorted.
  const Case cases[] = {
      {{"list"}, "GET", "/v1/apps", "/v1/apps",
       R"({"apps":[{"app":"quarrytop","key":"must-not-show","keys":[{"prefix":"vla_1","revoked_at":"2026-01-01"},)"
       R"({"prefix":"vla_2","revoked_at":null,"last_used_at":"2026-12-01"}]},{"app":"helpwell","disabled":true}]})",
       "quarrytop\n  vla_1  revoked  last used never\n  vla_2  live  last used 2026-12-01\nhelpwell (revoked)\n"},
      {{"revoke", "my app/x"}, "DELETE", "/v1/apps/my app/x", "/v1/apps/my%20app%2Fx", R"({"revoked_keys":2})",
       "Revoked my app/x: 2 key(s) now refused.\n"},
      {{"revoke", "quarrytop", "--key", "vla_1/2"}, "DELETE", "/v1/apps/quarrytop/keys/vla_1/2",
       "/v1/apps/quarrytop/keys/vla_1%2F2", R"({})", "Revoked key vla_1/2 of quarrytop.\n"},
      {{"forget", "quarrytop", "user:42"}, "DELETE", "/v1/apps/quarrytop/subjects/user:42",
       "/v1/apps/quarrytop/subjects/user%3A42", R"({"forgotten":3})", "Erased 3 memories of user:42 in quarrytop.\n"},
      {{"export", "quarrytop", "user 42"}, "GET", "/v1/apps/quarrytop/subjects/user 42",
       "/v1/apps/quarrytop/subjects/user%2042", R"({"b":[1],"a":{"z":null,"y":"x"}})",
       "{\n  \"a\": {\n    \"y\": \"x\",\n    \"z\": null\n  },\n  \"b\": [\n    1\n  ]\n}\n"},
  };
  for (const auto& c : cases) {
    service.on(c.method, c.path, Reply::json(200, c.reply));
    std::vector<std::string> args = {"apps"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult text = velmora(args);
    EXPECT_EQ(text.status, 0) << c.args[0] << text.err;
    EXPECT_EQ(text.out, c.text) << c.args[0];
    const RunResult json = velmora(args, true);
    EXPECT_EQ(json.status, 0) << c.args[0] << json.err;
    // Export prints the same indented JSON in both modes. The other commands print the reply on
    // one line with sorted keys in JSON mode.
    EXPECT_EQ(json.out, c.args[0] == "export" ? c.text : nlohmann::json::parse(c.reply).dump() + "\n") << c.args[0];
    const auto seen = service.requests(c.method, c.path);
    // One request came from the text run and one from the JSON run. The assertion also guards the
    // indexing below.
    ASSERT_EQ(seen.size(), 2u) << c.args[0];
    EXPECT_EQ(seen[0].target, c.target);
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok-owner");
  }
  // The text listing leaves out the key member that the first reply carries, even though the
  // service sent it.
  EXPECT_EQ(velmora({"apps", "list"}).out.find("must-not-show"), std::string::npos);
}

// Runs the command in both modes and looks for the secret across the output, because a second copy
// or one on standard error could end up in a log.
TEST_F(AppsE2E, IssuePrintsTheCredentialExactlyOnce) {
  service.on("POST", "/v1/apps",
             Reply::json(200, std::string(R"({"app":"quarrytop","prefix":"vla_9","key":")") + kSecret + "\"}"));
  const RunResult text = velmora({"apps", "issue", "quarrytop"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, std::string("Connected quarrytop.\nKey prefix: vla_9\nCredential (shown once; store it as a "
                                  "secret):\n") +
                          kSecret + "\nRevoke it with: velmora apps revoke quarrytop --key vla_9\n");
  EXPECT_EQ(text.err, "");
  // Zero days is a given value, not an absent one, so it has to reach the service instead of being
  // dropped.
  const RunResult json = velmora({"apps", "issue", "quarrytop", "--expires-in-days", "0"}, true);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(occurrences(json.out, kSecret), 1u);
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(occurrences(text.out, kSecret), 1u);

  const auto seen = service.requests("POST", "/v1/apps");
  ASSERT_EQ(seen.size(), 2u);
  // Without the option the member is left out of the body altogether, so the choice of a lifetime
  // stays with the service.
  EXPECT_EQ(seen[0].body, R"({"app":"quarrytop"})");
  EXPECT_EQ(seen[1].body, R"({"app":"quarrytop","expires_in_days":0})");
}

TEST_F(AppsE2E, MissingMembersPrintTheirDefaults) {
  // A negative count is printed as 0 rather than as -4.
  service.on("DELETE", "/v1/apps/quarrytop", Reply::json(200, R"({"revoked_keys":-4})"));
  EXPECT_EQ(velmora({"apps", "revoke", "quarrytop"}).out, "Revoked quarrytop: 0 key(s) now refused.\n");
  service.on("GET", "/v1/apps", Reply::json(200, R"({"apps":[]})"));
  EXPECT_EQ(velmora({"apps", "list"}).out, "No app is connected.\n");
  // Registers the same route again, and the later reply is the one the next run must get. An app
  // without a keys member prints just its name.
  service.on("GET", "/v1/apps", Reply::json(200, R"({"apps":[{"app":"lone"}]})"));
  EXPECT_EQ(velmora({"apps", "list"}).out, "lone\n");
}

TEST_F(AppsE2E, OnlyTheOwnerMayActAndAMissingTokenExitsTwo) {
  // The service's refusal is shown as title, colon, detail, with exit status 1 and nothing on
  // standard output.
  service.on("GET", "/v1/apps", Reply::json(403, R"({"title":"Forbidden","detail":"only the owner manages apps"})"));
  const RunResult refused = velmora({"apps", "list"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "error: Forbidden: only the owner manages apps\n");

  // The fixture does set VELMORA_TOKEN, but a named workspace needs its own variable, so beta is
  // refused with status 2 instead of borrowing the general token.
  const RunResult no_token = velmora({"apps", "--workspace", "beta", "list"});
  EXPECT_EQ(no_token.status, 2);
  EXPECT_EQ(no_token.err,
            "error: no token for workspace beta — set VELMORA_TOKEN_BETA or choose it in Velmora for Mac\n");
}

}  // namespace
}  // namespace velmora::testing
