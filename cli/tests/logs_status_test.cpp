// `logs status` over real opt-in files and git checkouts, in JSON and text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/git_repo.hpp"
#include "support/run_binary.hpp"
#include "support/temp_tree.hpp"

namespace velmora {
namespace {

// Runs the built binary's `logs status` in a temporary home and compares its text and JSON with
// exact expectations. Where a test needs them, it first lays out git checkouts and writes the
// opt-in file through opt_in, then calls velmora, which reads what is on disk at that moment. The
// expected strings are built from the same home as the run, so whole paths can be compared
// wherever the tree lies. gtest makes a new fixture for each test, so no opt-in file carries over.
class LogsStatus : public ::testing::Test {
 protected:
  testing::TempTree home;
  // Built from home, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string config = (home / ".config/velmora/logs-allow.json").string();
  std::string at(std::string_view name) { return (home / name).string(); }

  testing::RunResult velmora(std::vector<std::string> args) {
    return testing::run_velmora(args, {.env = {{"HOME", home.path().string()}, {"PATH", "/usr/bin:/bin"}}});
  }
  void opt_in(const std::string& bytes) { testing::write_text(config, bytes); }
};

TEST_F(LogsStatus, WithoutAFileReportsNothingOptedIn) {
  auto text = velmora({"logs", "status"});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "No repositories are opted in. Run `velmora logs allow` inside one.\nOpt-in file: " + config + "\n");
  auto json = velmora({"logs", "status", "--json"});
  EXPECT_EQ(json.out, "{\"allowed\":[],\"config\":\"" + config +
                          "\",\"detail\":{},\"explicit_from\":{},\"repo_top\":{},\"repos\":{},\"route_reason\":{},"
                          "\"routes\":[],\"workspace\":{},\"workspace_effective\":{},\"workspace_explicit\":{}}\n");
  // Reporting must not create the file as a side effect, even though its path is printed.
  EXPECT_FALSE(std::filesystem::exists(config));
}

TEST_F(LogsStatus, ExplicitAndInheritedWorkspaces) {
  // Paths are spliced into the JSON unescaped, so the tree's path must hold no quote or backslash.
  opt_in(R"({"version":2,"allowed":[")" + at("r") + R"(",")" + at("r/app") + R"("],"workspace":{")" + at("r") +
         R"(":"team"},"detail":{")" + at("r") + R"(":"messages"}})");
  auto text = velmora({"logs", "status"});
  // r/app lies inside r and has no workspace of its own: it shows auto, yet sends to r's team.
  // Detail is not inherited the same way: r has messages while r/app shows full.
  EXPECT_EQ(text.out, "Opted in (2):\n  " + at("r") + " (detail: messages, workspace: team, sends to: team)\n  " +
                          at("r/app") + " (detail: full, workspace: auto, sends to: team \u2014 from " + at("r") +
                          ")\nOpt-in file: " + config + "\n");
  auto json = nlohmann::json::parse(velmora({"--json", "logs", "status"}).out);
  EXPECT_EQ(json["workspace_explicit"], (nlohmann::json{{at("r"), "team"}, {at("r/app"), nullptr}}));
  EXPECT_EQ(json["workspace"][at("r/app")], "default");
  EXPECT_EQ(json["workspace_effective"][at("r/app")], "team");
  // Null means the root's workspace is its own; a path names the root it was taken from.
  EXPECT_EQ(json["explicit_from"], (nlohmann::json{{at("r"), nullptr}, {at("r/app"), at("r")}}));
}

TEST_F(LogsStatus, RoutesPerRepositoryAndUnroutableRoots) {
  testing::make_repo(home / "lab", {{"origin", "git@git.lab.example:acme/lab.git"}});
  testing::make_repo(home / "work/site", {{"origin", "https://github.com/acme/site"}});
  testing::make_repo(home / "work/deep/client-web");
  // The glob fits client-web by name, but that checkout has no remote and is still expected to be
  // unroutable.
  opt_in(R"({"version":2,"allowed":[")" + at("lab") + R"(",")" + at("work") +
         R"(","hivemoor://acme","hivemoor://acme/site"],"routes":[{"remote_owner":"acme","workspace":"y"},)"
         R"({"folder_glob":"client-*","workspace":"x"}]})");
  auto json = nlohmann::json::parse(velmora({"--json", "logs", "status"}).out);
  const std::string other_host = "the remote is on git.lab.example, not github.com; a route on that host decides it";
  EXPECT_EQ(json["workspace_effective"],
            (nlohmann::json{{at("lab"), "unroutable"}, {at("work"), "per-repository"},
                            {"hivemoor://acme", "per-repository"}, {"hivemoor://acme/site", "y"}}));
  EXPECT_EQ(json["route_reason"][at("lab")], other_host);
  EXPECT_EQ(json["repo_top"][at("lab")], at("lab"));
  // The list is ordered by path: deep/client-web comes before site although it was created after
  // it.
  EXPECT_EQ(json["repos"][at("work")],
            (nlohmann::json{{{"effective", "unroutable"}, {"path", at("work/deep/client-web")},
                             {"route_reason", "the repository has no remote"}},
                            {{"effective", "y"}, {"path", at("work/site")}, {"route_reason", "remote_owner acme on github.com"}}}));
  EXPECT_EQ(json["repos"]["hivemoor://acme"], nlohmann::json::array());
  // Array comparison respects order, which matters here because the first matching route wins.
  EXPECT_EQ(json["routes"], nlohmann::json::parse(R"([{"remote_owner":"acme","workspace":"y"},{"folder_glob":"client-*","workspace":"x"}])"));

  auto text = velmora({"logs", "status"}).out;
  EXPECT_NE(text.find("  " + at("work") + " (detail: full, workspace: auto, sends to: per-repository \u2014 per-repository)\n"
                      "      " + at("work/deep/client-web") + " \u2192 unroutable \u2014 the repository has no remote\n"
                      "      " + at("work/site") + " \u2192 y \u2014 remote_owner acme on github.com\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Routes (first match wins; a root's own workspace comes first):\n"
                      "  remote_owner acme on github.com \u2192 workspace y\n"
                      "  folder_glob client-* \u2192 workspace x\n"
                      "Opt-in file: "),
            std::string::npos)
      << text;
}

TEST_F(LogsStatus, AFolderWithoutRoutesIsReportedByItsResolution) {
  testing::make_repo(home / "work/site");
  // With no routes the answer cannot differ between checkouts, so the folder resolves as a whole
  // to default and work/site is not listed.
  opt_in(R"({"version":1,"allowed":[")" + at("work") + R"("]})");
  auto json = nlohmann::json::parse(velmora({"--json", "logs", "status"}).out);
  EXPECT_EQ(json["workspace_effective"][at("work")], "default");
  EXPECT_EQ(json["repos"][at("work")], nlohmann::json::array());
  EXPECT_EQ(json["route_reason"][at("work")], nullptr);
}

TEST_F(LogsStatus, ABadFileFailsTheCommand) {
  // Valid JSON but not an object, so there is no version to find. Standard output must stay empty
  // on failure.
  opt_in("[]");
  auto result = velmora({"logs", "status"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "error: " + config + ": not a valid opt-in file (no version); fix or remove it\n");
}

}  // namespace
}  // namespace velmora
