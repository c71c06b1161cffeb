/*
 * Pins down which opt-in files are accepted and the exact message for those that are not. Most
 * tests hand bytes straight to `parse_allowlist`; the last two place something on disk and go
 * through `read_allowlist`, with XDG_CONFIG_HOME pointing into a temporary tree. Messages are
 * compared in full where this program writes them, and only in part where the JSON library or the
 * system supplies the wording.
 */
#include "logs/optin/read.hpp"

#include <gtest/gtest.h>

#include "logs/optin/write.hpp"
#include "support/temp_tree.hpp"

namespace velmora::logs {
namespace {

constexpr std::string_view kPath = "/c/logs-allow.json";

// Accepted input gives "(read)", so a case that should have been refused shows up as a plain
// mismatch and no absent error is touched.
std::string failure(std::string_view bytes) {
  auto file = parse_allowlist(bytes, kPath);
  return file ? "(read)" : file.error().message();
}

// Each case expects one message, also when the input has several problems, so the table fixes the
// order of the checks too. {"version":4294967296} has no `allowed`, yet must be reported as newer.
TEST(ParseAllowlist, RefusesWhatItCannotRead) {
  // Shared by the inputs whose version is absent or not a plain non-negative integer: 1.0, 1e0,
  // -1, "1" and null, and by a document that is an array.
  const std::string no_version = "/c/logs-allow.json: not a valid opt-in file (no version); fix or remove it";
  // Expected for a non-empty `workspace` as well as for non-empty `routes`; one of them is enough.
  const std::string version_one_names =
      "/c/logs-allow.json: opt-in file version 1 cannot name workspaces or routes; it needs version 2 (upgrade "
      "the CLI or fix the file)";
  const std::string bad_root =
      "/c/logs-allow.json: not a valid opt-in file (every root in `allowed` must be an absolute path or a "
      "hivemoor:// root); fix or remove it";
  struct Case {
    std::string_view bytes;
    std::string message;
  };
  // The large versions sit beyond two limits. 4294967296 is 2^32, which would become 0 if it were
  // narrowed to 32 bits before the check, and 18446744073709551616000 is past 64 bits, so its
  // digits must reach the message unchanged and not as a rounded floating-point number.
  const Case cases[] = {
      {"[]", no_version},
      {R"({"allowed":[]})", no_version},
      {R"({"version":1.0,"allowed":[]})", no_version},
      {R"({"version":-1,"allowed":[]})", no_version},
      {R"({"version":"1","allowed":[]})", no_version},
      {R"({"version":null,"allowed":[]})", no_version},
      {R"({"version":1e0,"allowed":[]})", no_version},
      {R"({"version":3,"allowed":[]})",
       "/c/logs-allow.json: opt-in file was written by a newer velmora (format version 3; this build reads "
       "versions 1 and 2): update the Velmora Mac app or the velmora CLI, then sync again. Nothing was synced and "
       "the file was not changed"},
      {R"({"version":4294967296})",
       "/c/logs-allow.json: opt-in file was written by a newer velmora (format version 4294967296; this build "
       "reads versions 1 and 2): update the Velmora Mac app or the velmora CLI, then sync again. Nothing was "
       "synced and the file was not changed"},
      {R"({"version":18446744073709551616000})",
       "/c/logs-allow.json: opt-in file was written by a newer velmora (format version 18446744073709551616000; "
       "this build reads versions 1 and 2): update the Velmora Mac app or the velmora CLI, then sync again. "
       "Nothing was synced and the file was not changed"},
      {R"({"version":1,"x":{"version":1e30}})", "/c/logs-allow.json: opt-in file has an unknown field `x`; fix or remove it"},
      {R"({"version":0,"allowed":[]})",
       "/c/logs-allow.json: opt-in file version 0 is not a format this build reads (versions 1 and 2); fix or "
       "remove the file"},
      {R"({"version":1,"allowed":[],"workspace":{"/r":"x"}})", version_one_names},
      {R"({"version":1,"allowed":[],"routes":[{"folder_glob":"a","workspace":"x"}]})", version_one_names},
      {R"({"version":2,"allowed":[],"zeta":1,"alpha":2})",
       "/c/logs-allow.json: opt-in file has an unknown field `alpha`; fix or remove it"},
      {R"({"version":2})", "/c/logs-allow.json: not a valid opt-in file (missing field `allowed`); fix or remove it"},
      {R"({"version":2,"allowed":[],"detail":{"/r":"Full"}})",
       "/c/logs-allow.json: not a valid opt-in file (unknown detail \"Full\" for `/r`, expected `summary`, "
       "`messages` or `full`); fix or remove it"},
      {R"({"version":2,"allowed":[],"routes":[{"folder_glob":"a","workspace":"x","extra":1}]})",
       "/c/logs-allow.json: not a valid opt-in file (unknown field `extra` in route 1, expected `remote_owner`, "
       "`folder_glob`, `host` or `workspace`); fix or remove it"},
      {R"({"version":2,"allowed":[],"routes":[{"folder_glob":"a"}]})",
       "/c/logs-allow.json: not a valid opt-in file (missing field `workspace` in route 1); fix or remove it"},
      {R"({"version":2,"allowed":[],"routes":[{"folder_glob":"a","remote_owner":"o","workspace":"x"}]})",
       "/c/logs-allow.json: a route names exactly one non-empty matcher: remote_owner or folder_glob"},
      {R"({"version":2,"allowed":[],"routes":[{"workspace":"x"}]})",
       "/c/logs-allow.json: a route names exactly one non-empty matcher: remote_owner or folder_glob"},
      {R"({"version":2,"allowed":[],"routes":[{"folder_glob":"a","host":"h","workspace":"x"}]})",
       "/c/logs-allow.json: `host` only applies to a remote_owner route"},
      {R"({"version":2,"allowed":[],"routes":[{"remote_owner":"o","host":"","workspace":"x"}]})",
       "/c/logs-allow.json: `` is not a git host name"},
      {R"({"version":2,"allowed":[],"workspace":{"/a":"Team_A","/b":"team-a"}})",
       "/c/logs-allow.json: workspace ids `Team_A` and `team-a` would share the environment variable "
       "VELMORA_TOKEN_TEAM_A; rename one"},
      {R"({"version":2,"allowed":[],"workspace":{"/a":"auto"}})",
       "/c/logs-allow.json: /a: `auto` is not a workspace id (letters, digits, `-`, `_`, `.`; at most 128 "
       "characters; `auto` is reserved)"},
      {R"({"version":2,"allowed":[],"default_workspace":"a b"})",
       "/c/logs-allow.json: default_workspace: `a b` is not a workspace id (letters, digits, `-`, `_`, `.`; at "
       "most 128 characters; `auto` is reserved)"},
      // A root that is neither a folder path nor a colony root would match every folder or none.
      {R"({"version":1,"allowed":["/a",""]})", bad_root},
      {R"({"version":1,"allowed":["relative/dir"]})", bad_root},
      {R"({"version":1,"allowed":["hivemoor://"]})", bad_root},
  };
  // All cases share this one assertion, so the input is printed to tell which of them failed. A
  // mismatch does not stop the remaining cases.
  for (const auto& c : cases) EXPECT_EQ(failure(c.bytes), c.message) << c.bytes;
}

// Covers empty input, an unclosed object and a trailing comma. Only the wrapping and the position
// are checked, because the text between them is the library's.
TEST(ParseAllowlist, SyntaxErrorsNameTheParserDescription) {
  for (std::string_view bytes : {"", "{", "{\"version\":2,}"}) {
    const std::string message = failure(bytes);
    EXPECT_TRUE(message.starts_with("/c/logs-allow.json: not a valid opt-in file (")) << message;
    EXPECT_TRUE(message.ends_with("); fix or remove it")) << message;
    EXPECT_NE(message.find("line 1"), std::string::npos) << message;
  }
}

TEST(ParseAllowlist, ANumberTooLargeForADoubleIsRefusedNotThrown) {
  // A double ends near 1.8e308, so these numbers fail while parsing, before the version is looked
  // at. That is why -1e999 reports an overflow and not "no version", and why the array does the
  // same.
  for (std::string_view bytes : {R"({"version":2,"allowed":[],"x":1e400})", R"({"version":-1e999})", "[1E99999]"}) {
    const std::string message = failure(bytes);
    EXPECT_TRUE(message.starts_with("/c/logs-allow.json: not a valid opt-in file (number overflow parsing '")) << message;
    EXPECT_TRUE(message.ends_with("'); fix or remove it")) << message;
  }
}

// Version 1 may carry empty workspaces and routes and even a default workspace. "/a" is listed
// twice in `allowed` and must appear once; its detail is given twice, and "messages" must win over
// the earlier "summary".
TEST(ParseAllowlist, AcceptsVersionOneWithEmptyNamesAndTheLastDuplicateKey) {
  auto file = parse_allowlist(
      R"({"version":1,"allowed":["/b","/a","/a"],"workspace":{},"routes":[],"default_workspace":"team",)"
      R"("detail":{"/a":"summary","/a":"messages"}})",
      kPath);
  ASSERT_TRUE(file) << file.error().message();
  EXPECT_EQ(file->version, 1u);
  EXPECT_EQ(file->allowed, (std::set<std::string>{"/a", "/b"}));
  EXPECT_EQ(file->detail.at("/a"), Detail::Messages);
  EXPECT_EQ(file->default_workspace, "team");
}

// Two roots with the same id are no clash, unlike `Team_A` and `team-a`, which differ but share a
// token variable. "/b" has a workspace without being opted in, which is accepted.
TEST(ParseAllowlist, AcceptsSharedIdsAndNullRouteMembers) {
  auto file = parse_allowlist(R"({"version":2,"allowed":["/a"],"workspace":{"/a":"team","/b":"team"},)"
                              R"("routes":[{"remote_owner":"acme","folder_glob":null,"host":null,"workspace":"team"}],)"
                              R"("default_workspace":null})",
                              kPath);
  ASSERT_TRUE(file) << file.error().message();
  ASSERT_EQ(file->routes.size(), 1u);
  // The null `folder_glob` must count as absent, or the route would have two matchers and be
  // refused.
  EXPECT_EQ(file->routes[0].remote_owner, "acme");
  EXPECT_FALSE(file->routes[0].host);
  EXPECT_FALSE(file->default_workspace);
}

TEST(ReadAllowlist, MissingFileIsEmptyAndBadFileKeepsItsBytes) {
  testing::TempTree dir;
  // The temporary path has to be absolute: a relative one would be skipped and the test would look
  // under HOME.
  testing::ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().string());
  auto empty = read_allowlist();
  ASSERT_TRUE(empty);
  // Compares all fields, so this also requires version 1 and no default workspace.
  EXPECT_EQ(*empty, AllowlistFile{});

  const auto path = dir / "velmora/logs-allow.json";
  testing::write_text(path, "{\"version\": 9}");
  auto newer = read_allowlist();
  ASSERT_FALSE(newer);
  EXPECT_TRUE(newer.error().message().starts_with(path.string() + ": opt-in file was written by a newer"));
  // The message promises that the file was not changed, so its bytes are compared after the failed
  // read.
  EXPECT_EQ(testing::read_text(path), "{\"version\": 9}");
}

// Something does exist at the path, so this must not be taken for an absent file and read as
// empty. The end of the message is system text and is left unchecked.
TEST(ReadAllowlist, AFolderInPlaceOfTheFileCannotBeRead) {
  testing::TempTree dir;
  testing::ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().string());
  std::filesystem::create_directories(dir / "velmora/logs-allow.json");
  auto file = read_allowlist();
  ASSERT_FALSE(file);
  EXPECT_TRUE(file.error().message().starts_with("could not read " + (dir / "velmora/logs-allow.json").string() + ": "))
      << file.error().message();
}

}  // namespace
}  // namespace velmora::logs
