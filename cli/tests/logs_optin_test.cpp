// The opt-in commands as the app and users run them: the file's bytes after each command.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "support/run_binary.hpp"
#include "support/temp_tree.hpp"

namespace velmora {
namespace {

using testing::read_text;
using testing::RunResult;

class LogsOptIn : public ::testing::Test {
 protected:
  testing::TempTree home;
  std::string config = (home / ".config/velmora/logs-allow.json").string();
  std::string repo = (home / "repo").string();

  void SetUp() override { std::filesystem::create_directories(home / "repo/app"); }

  RunResult velmora(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    env.emplace("HOME", home.path().string());
    env.emplace("PATH", "/usr/bin:/bin");
    return testing::run_velmora(args, {.env = env, .cwd = repo});
  }
  nlohmann::json json(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), "--json");
    auto result = velmora(args, env);
    EXPECT_EQ(result.status, 0) << result.err;
    return nlohmann::json::parse(result.out);
  }
  std::string file() { return read_text(config).value_or("(missing)"); }
};

TEST_F(LogsOptIn, AllowTwiceRewritesAVersionOneFile) {
  auto first = velmora({"logs", "allow"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "Allowed " + repo + " (detail: full).\nOpt-in file: " + config + "\n");
  const std::string expected = "{\n  \"version\": 1,\n  \"allowed\": [\n    \"" + repo +
                               "\"\n  ],\n  \"detail\": {\n    \"" + repo + "\": \"full\"\n  }\n}";
  EXPECT_EQ(file(), expected);

  std::filesystem::remove(config);
  auto again = velmora({"--json", "logs", "allow", "."});
  again = velmora({"--json", "logs", "allow", "."});
  EXPECT_EQ(again.out, "{\"allowed\":[\"" + repo + "\"],\"changed\":false,\"config\":\"" + config +
                           "\",\"detail\":{\"" + repo + "\":\"full\"},\"workspace\":{\"" + repo + "\":\"default\"}}\n");
  EXPECT_EQ(file(), expected);
  EXPECT_EQ(velmora({"logs", "allow"}).out, "Already allowed: " + repo + " (detail: full)\nOpt-in file: " + config + "\n");
}

TEST_F(LogsOptIn, DetailAndWorkspaceChangesAndTheirText) {
  velmora({"logs", "allow"});
  EXPECT_EQ(velmora({"logs", "allow", "--detail", "summary"}).out,
            "Allowed " + repo + ", now at detail summary.\nOpt-in file: " + config + "\n");
  EXPECT_EQ(json({"logs", "allow"})["detail"][repo], "summary");
  auto named = velmora({"logs", "allow", "--workspace", "team"});
  EXPECT_EQ(named.out, "Allowed " + repo + ", now at detail summary.\nIts sessions go to workspace team.\nOpt-in file: " +
                           config + "\n");
  EXPECT_EQ(file(), "{\n  \"version\": 2,\n  \"allowed\": [\n    \"" + repo + "\"\n  ],\n  \"detail\": {\n    \"" + repo +
                        "\": \"summary\"\n  },\n  \"workspace\": {\n    \"" + repo + "\": \"team\"\n  }\n}");

  // A new root inside inherits, and is pinned to, the parent's workspace.
  auto child = velmora({"logs", "allow", "app"});
  EXPECT_EQ(child.out, "Allowed " + repo + "/app (detail: full).\nOpt-in file: " + config + "\n");
  EXPECT_EQ(json({"logs", "status"})["workspace_explicit"][repo + "/app"], "team");

  // Following routes again keeps the child where it sent; then deny and clear back to version 1.
  auto follow = json({"logs", "workspace", ".", "auto"});
  EXPECT_TRUE(follow["changed"]);
  EXPECT_EQ(follow["workspace"], (nlohmann::json{{repo, "default"}, {repo + "/app", "team"}}));
  EXPECT_EQ(velmora({"logs", "workspace", ".", "auto"}).out,
            repo + " now follows its routes again.\nOpt-in file: " + config + "\n");
  EXPECT_EQ(velmora({"logs", "deny", "app"}).out, "No longer allowed: " + repo + "/app\nOpt-in file: " + config + "\n");
  EXPECT_EQ(file(), "{\n  \"version\": 1,\n  \"allowed\": [\n    \"" + repo + "\"\n  ],\n  \"detail\": {\n    \"" + repo +
                        "\": \"summary\"\n  }\n}");
}

TEST_F(LogsOptIn, DefaultWorkspaceSetAndCleared) {
  EXPECT_EQ(velmora({"logs", "default-workspace"}).out, "Default workspace cleared.\nOpt-in file: " + config + "\n");
  EXPECT_FALSE(json({"logs", "default-workspace"})["changed"]);
  EXPECT_TRUE(json({"logs", "default-workspace", "home-ws"})["changed"]);
  EXPECT_EQ(file(), "{\n  \"version\": 2,\n  \"allowed\": [],\n  \"default_workspace\": \"home-ws\"\n}");
  EXPECT_EQ(velmora({"logs", "default-workspace", "home-ws"}).out,
            "Default workspace is now home-ws.\nOpt-in file: " + config + "\n");
  // Only a default workspace: no multi-workspace mode.
  EXPECT_EQ(velmora({"logs", "allow"}).status, 0);
  EXPECT_TRUE(json({"logs", "default-workspace"})["changed"]);
  EXPECT_TRUE(file().starts_with("{\n  \"version\": 1,\n"));
}

TEST_F(LogsOptIn, FailuresPrintNothingAndLeaveTheFile) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string message;
  };
  const std::string id_rule = "is not a workspace id (letters, digits, `-`, `_`, `.`; at most 128 characters; "
                              "`auto` is reserved)";
  velmora({"logs", "deny"});  // creates the file
  const std::string before = file();
  const Case cases[] = {
      {{"logs", "allow", "--workspace", "auto"}, {}, "error: `auto` " + id_rule + "\n"},
      {{"logs", "allow", "--workspace", ""}, {}, "error: `` " + id_rule + "\n"},
      {{"logs", "allow", "--workspace", std::string(129, 'w')}, {}, "error: `" + std::string(129, 'w') + "` " + id_rule + "\n"},
      {{"logs", "default-workspace", "auto"}, {}, "error: `auto` " + id_rule + "\n"},
      {{"logs", "allow"}, {{"VELMORA_MULTI_WORKSPACE", "1"}},
       "error: this machine signs in to several workspaces or routes sessions; name the workspace: `--workspace "
       "<id>`, or `--workspace default` for the default workspace\n"},
      {{"logs", "workspace", "app", "team"}, {},
       "error: " + repo + "/app is not opted in; run `velmora logs allow app` first\n"},
      {{"logs", "allow"}, {{"HOME", ""}}, "error: could not find a config directory: set XDG_CONFIG_HOME or HOME\n"},
  };
  for (const auto& c : cases) {
    auto result = velmora(c.args, c.env);
    EXPECT_EQ(result.status, 1) << c.args[1];
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.message);
  }
  EXPECT_EQ(file(), before);
  EXPECT_EQ(velmora({"logs", "allow", "--workspace", std::string(128, 'w')}).status, 0);
  EXPECT_EQ(velmora({"logs", "allow", "--workspace", std::string(128, 'w')}, {{"VELMORA_MULTI_WORKSPACE", "1"}}).status, 0);
}

TEST_F(LogsOptIn, MultiWorkspaceFlagMustBeExactlyOne) {
  for (std::string value : {"true", "01", "1 "}) {
    EXPECT_EQ(velmora({"logs", "allow"}, {{"VELMORA_MULTI_WORKSPACE", value}}).status, 0) << value;
  }
}

TEST_F(LogsOptIn, DenyOfANeverAllowedFolderStillWritesTheFile) {
  auto result = json({"logs", "deny", "/nowhere/x/.."});
  EXPECT_FALSE(result["changed"]);
  EXPECT_EQ(velmora({"logs", "deny", "/nowhere"}).out, "Was not opted in: /nowhere\nOpt-in file: " + config + "\n");
  EXPECT_EQ(file(), "{\n  \"version\": 1,\n  \"allowed\": []\n}");
}

// The app ends every list's options with `--`: each command takes its positionals after it,
// so folders and ids named like options are what they name.
TEST_F(LogsOptIn, PositionalsAfterDoubleDashAreNeverOptions) {
  for (const char* folder : {"-h", "--detail=full"}) std::filesystem::create_directories(home / "repo" / folder);
  const auto saved = [&] { return nlohmann::json::parse(file(), nullptr, false); };
  const auto allowed = [&] { return saved()["allowed"]; };
  EXPECT_EQ(velmora({"--json", "logs", "allow", "--workspace", "ws1", "--", "--detail=full"}).status, 0);
  EXPECT_EQ(velmora({"--json", "logs", "allow", "--workspace", "ws1", "--detail", "summary", "--", "-h"}).status, 0);
  EXPECT_EQ(allowed(), (nlohmann::json{repo + "/--detail=full", repo + "/-h"}));
  EXPECT_EQ(saved()["detail"][repo + "/-h"], "summary");

  EXPECT_TRUE(json({"logs", "workspace", "--", "-h", "team"})["changed"]);
  EXPECT_EQ(saved()["workspace"][repo + "/-h"], "team");
  EXPECT_TRUE(json({"logs", "deny", "--", "--detail=full"})["changed"]);
  EXPECT_EQ(allowed(), (nlohmann::json{repo + "/-h"}));
  EXPECT_TRUE(json({"logs", "default-workspace", "--", "home-ws"})["changed"]);
  EXPECT_EQ(saved()["default_workspace"], "home-ws");
  // Without `--` the same id is the help option, which prints help and changes nothing.
  const std::string before = file();
  auto help = velmora({"logs", "default-workspace", "-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(file(), before);
}

// An id after `--` is what was typed, so an option typed there must not be stored as an id
// (one the app refuses): every command that stores an id says so, and writes nothing.
TEST_F(LogsOptIn, AnIdThatBeginsWithADashIsRefusedByEveryCommandThatStoresOne) {
  ASSERT_EQ(velmora({"logs", "allow"}).status, 0);
  const std::vector<std::function<std::vector<std::string>(const std::string&)>> commands = {
      [](const std::string& id) { return std::vector<std::string>{"logs", "default-workspace", "--", id}; },
      [](const std::string& id) { return std::vector<std::string>{"logs", "workspace", "--", ".", id}; },
      [](const std::string& id) { return std::vector<std::string>{"logs", "allow", "--workspace=" + id, "--", "."}; },
  };
  for (const auto& command : commands) {
    for (const std::string id : {"-h", "--x", "-"}) {
      const std::string before = file();
      const auto args = command(id);
      const auto refused = velmora(args);
      EXPECT_EQ(refused.status, 1) << args[1] << " " << id;
      EXPECT_EQ(refused.out, "");
      EXPECT_EQ(refused.err, "error: `" + id + "` is not a workspace id: an id never begins with `-` — put options "
                             "before `--` and the id after it\n");
      EXPECT_EQ(file(), before);
    }
    const auto args = command("team-1");
    const auto accepted = velmora(args);
    EXPECT_EQ(accepted.status, 0) << args[1] << ": " << accepted.err;
    EXPECT_NE(file().find("\"team-1\""), std::string::npos) << args[1];
    ASSERT_EQ(velmora({"logs", "workspace", ".", "auto"}).status, 0);
    ASSERT_EQ(velmora({"logs", "default-workspace"}).status, 0);
  }
}

TEST_F(LogsOptIn, XdgConfigHomeMustBeAbsolute) {
  testing::TempTree xdg;
  velmora({"logs", "allow"}, {{"XDG_CONFIG_HOME", xdg.path().string()}});
  EXPECT_TRUE(std::filesystem::exists(xdg / "velmora/logs-allow.json"));
  velmora({"logs", "allow"}, {{"XDG_CONFIG_HOME", "relative"}});
  EXPECT_TRUE(std::filesystem::exists(config));
}

}  // namespace
}  // namespace velmora
