// `velmora jobs agents` with fake agent programs; it needs no token and calls no service.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "jobs_home.hpp"
#include "support/run_binary.hpp"

namespace velmora::testing {
namespace {

RunResult agents(const JobsHome& home, std::map<std::string, std::string> extra, std::vector<std::string> args,
                 bool json = true) {
  auto env = home.env();
  env.erase("VELMORA_TOKEN");
  for (auto& [k, v] : extra) env[k] = v;
  std::vector<std::string> argv = {"--api-url", "http://127.0.0.1:9"};
  if (json) argv.push_back("--json");
  argv.insert(argv.end(), {"jobs", "agents"});
  argv.insert(argv.end(), args.begin(), args.end());
  return run_velmora(argv, RunOptions{env});
}

void install(const std::filesystem::path& folder, const std::string& agent) {
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(JobsHome::fake(agent), folder / agent);
}

TEST(JobsAgentsE2E, InstalledMissingAndSignedIn) {
  JobsHome home;
  install(home.home / ".local/bin", "claude");
  const RunResult ran = agents(home,
                               {{"FAKE_CLAUDE_STATUS", R"({"loggedIn":true,"authMethod":"claude.ai","subscriptionType":"max"})"}},
                               {});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::string claude = (home.home / ".local/bin/claude").string();
  EXPECT_EQ(ran.out, R"x({"agents":[{"agent":"claude","found":true,"logged_in":true,"login":"claude.ai (max)","path":")x" +
                         claude + R"x(","version":"2.1.0 (Claude Code)"},{"agent":"codex","found":false}]})x" "\n");
  EXPECT_EQ(ran.err, "");

  const RunResult text = agents(home, {}, {}, false);
  EXPECT_EQ(text.out, "claude: 2.1.0 (Claude Code) — " + claude + " — not signed in\ncodex: not found\n");
}

TEST(JobsAgentsE2E, ExplicitPathsAndDecoys) {
  JobsHome home;
  // A codex that signs in through its error stream, given by path.
  const RunResult given = agents(home, {{"FAKE_CODEX_STATUS_ERR", "Logged in using browser me@example.com"}},
                                 {"--codex", JobsHome::fake("codex"), "--claude", (home.tree / "nothing").string()},
                                 false);
  EXPECT_EQ(given.out, "claude: not found\ncodex: codex-cli 0.50.0 — " + JobsHome::fake("codex") +
                           " — signed in (browser)\n");

  // Decoys: a non-executable claude on PATH and one reachable only through a relative entry.
  install(home.tree / "plain", "claude");
  ::chmod((home.tree / "plain/claude").c_str(), 0644);
  install(home.tree / "cwd", "claude");
  const RunResult decoyed = run_velmora({"--json", "jobs", "agents"},
                                        RunOptions{{{"HOME", home.home.string()},
                                                    {"PATH", (home.tree / "plain").string() + "::.:/usr/bin:/bin"}},
                                                   "",
                                                   (home.tree / "cwd").string()});
  EXPECT_EQ(decoyed.out, R"({"agents":[{"agent":"claude","found":false},{"agent":"codex","found":false}]})" "\n");
}

}  // namespace
}  // namespace velmora::testing
