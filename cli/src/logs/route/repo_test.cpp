#include "logs/route/repo.hpp"

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "logs/route/git.hpp"
#include "support/git_repo.hpp"
#include "support/temp_tree.hpp"

namespace velmora::logs::route {
namespace {

using testing::make_repo;

TEST(ParseRemoteUrl, FindsHostAndOwnerInEveryRemoteForm) {
  const std::pair<std::string_view, std::optional<Remote>> cases[] = {
      {"git@GitHub.com:Acme/site.git", Remote{"github.com", "Acme"}},
      {"https://user:s3cret@Git.Example.com:8443/acme/site.git", Remote{"git.example.com", "acme"}},
      {"ssh://git@git.example.com:2222/acme/site.git", Remote{"git.example.com", "acme"}},
      {"https://github.com//acme", Remote{"github.com", "acme"}},
      {"host.example:acme", Remote{"host.example", "acme"}},
      {"/srv/git/site.git", std::nullopt},
      {"file:///srv/git/site.git", std::nullopt},
      {"https://github.com", std::nullopt},
      {"https://github.com/", std::nullopt},
      {"git@github.com:", std::nullopt},
  };
  for (const auto& [url, remote] : cases) EXPECT_EQ(parse_remote_url(url), remote) << url;
}

TEST(RepoName, TakesTheLastNonEmptyPiece) {
  EXPECT_EQ(repo_name("/home/a/site"), "site");
  EXPECT_EQ(repo_name("/home/a/site/"), "site");
  EXPECT_EQ(repo_name("/"), "/");
  EXPECT_EQ(repo_name("hivemoor://acme/site"), "site");
}

class GitFacts : public ::testing::Test {
 protected:
  testing::TempTree dir;
  std::string at(std::string_view name) { return (dir / name).string(); }

  // Puts a `git` on PATH that logs its arguments and then runs `body` (a shell snippet).
  std::unique_ptr<testing::ScopedEnv> fake_git(const std::string& body) {
    const auto bin = dir / "bin";
    testing::write_text(bin / "git", "#!/bin/sh\necho \"$*\" >> " + testing::quoted(at("git.log")) + "\n" + body + "\n");
    ::chmod((bin / "git").c_str(), 0755);
    const char* path = std::getenv("PATH");
    return std::make_unique<testing::ScopedEnv>("PATH", bin.string() + ":" + (path ? path : ""));
  }
  std::size_t git_runs() {
    auto log = testing::read_text(dir / "git.log");
    return log ? static_cast<std::size_t>(std::count(log->begin(), log->end(), '\n')) : 0;
  }
};

TEST_F(GitFacts, ChoosesOriginTheOnlyRemoteOrExplains) {
  make_repo(dir / "both", {{"upstream", "git@github.com:up/site.git"}, {"origin", "git@github.com:me/site.git"}});
  make_repo(dir / "two", {{"upstream", "git@github.com:up/site.git"}, {"fork", "git@github.com:me/site.git"}});
  make_repo(dir / "fork", {{"fork", "https://github.com/me/site"}});
  make_repo(dir / "none");
  make_repo(dir / "local", {{"origin", "/srv/site.git"}});
  EXPECT_EQ(remote_of(at("both")), (std::variant<Remote, std::string>(Remote{"github.com", "me"})));
  EXPECT_EQ(remote_of(at("two")), (std::variant<Remote, std::string>("several remotes and no origin")));
  EXPECT_EQ(remote_of(at("fork")), (std::variant<Remote, std::string>(Remote{"github.com", "me"})));
  EXPECT_EQ(remote_of(at("none")), (std::variant<Remote, std::string>("the repository has no remote")));
  EXPECT_EQ(remote_of(at("local")), (std::variant<Remote, std::string>("remote origin is not a recognised URL")));
}

TEST_F(GitFacts, CachesFoldersAndCheckoutsForTheRun) {
  make_repo(dir / "site", {{"origin", "git@github.com:acme/site.git"}});
  std::filesystem::create_directories(dir / "site/a");
  std::filesystem::create_directories(dir / "plain");
  auto guard = fake_git("exec /usr/bin/git \"$@\"");
  Repos repos;
  const auto first = repos.of(at("site"));
  ASSERT_TRUE(std::holds_alternative<Repo>(first));
  EXPECT_EQ(std::get<Repo>(first), (Repo{at("site"), "site", Remote{"github.com", "acme"}}));
  EXPECT_EQ(repos.of(at("site/a")), first);
  EXPECT_EQ(git_runs(), 4u);  // two rev-parse, one remote, one config

  EXPECT_EQ(repos.of(at("plain")), RepoAnswer(at("plain") + " is not a readable git checkout"));
  EXPECT_EQ(repos.of(at("plain")), RepoAnswer(at("plain") + " is not a readable git checkout"));
  EXPECT_EQ(git_runs(), 5u);
}

TEST_F(GitFacts, IgnoresARedirectingGitEnvironment) {
  make_repo(dir / "site", {{"origin", "git@github.com:acme/site.git"}});
  make_repo(dir / "other", {{"origin", "git@github.com:other/x.git"}});
  testing::ScopedEnv git_dir("GIT_DIR", (dir / "other/.git").string());
  testing::ScopedEnv work_tree("GIT_WORK_TREE", at("other"));
  Repos repos;
  EXPECT_EQ(repos.of(at("site")), RepoAnswer(Repo{at("site"), "site", Remote{"github.com", "acme"}}));
}

TEST_F(GitFacts, KeepsTokensAndRedirectsOutOfGitsEnvironment) {
  const auto env = git_environment({"PATH=/bin", "GIT_DIR=/x", "VELMORA_TOKEN=t", "VELMORA_TOKEN_TEAM=t",
                                    "VELMORA_TOKENS=keep", "GIT_CONFIG_NOSYSTEM=0", "GIT_CONFIG_COUNT=1"});
  EXPECT_EQ(env, (std::vector<std::string>{"PATH=/bin", "VELMORA_TOKENS=keep", "GIT_CONFIG_NOSYSTEM=1"}));
}

TEST_F(GitFacts, AFailingGitMeansNoCheckout) {
  auto guard = fake_git("exit 1");
  Repos repos;
  EXPECT_EQ(repos.of(at("x")), RepoAnswer(at("x") + " is not a readable git checkout"));
}

TEST_F(GitFacts, DrainsAChattyGitWhileWaiting) {
  // 200 KiB of blank lines would fill the pipe and stall a git whose output waits for its exit.
  auto guard = fake_git("head -c 204800 /dev/zero | tr '\\0' '\\n'; echo /chatty/top; echo");
  Repos repos;
  const auto answer = repos.of(at("x"));
  ASSERT_TRUE(std::holds_alternative<Repo>(answer)) << std::get<std::string>(answer);
  EXPECT_EQ(std::get<Repo>(answer).top, "/chatty/top");
}

TEST_F(GitFacts, KillsAGitThatHangsAtTheDeadline) {
  auto guard = fake_git("sleep 30");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(git(at("."), {"rev-parse", "--show-toplevel"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

TEST_F(GitFacts, NestedCheckoutsStopAtDepthThreeAndInsideCheckouts) {
  for (auto name : {"a", "b/c", "d/e/f", "g/h/i/j", ".hidden/k", "a/inner"}) {
    std::filesystem::create_directories(dir / "root" / name / ".git");
  }
  testing::write_text(dir / "root/file/.git", "gitdir: elsewhere");
  std::filesystem::create_directory_symlink(dir / "root/b", dir / "root/link");
  EXPECT_EQ(nested_checkouts(at("root")),
            (std::vector<std::string>{at("root/a"), at("root/b/c"), at("root/d/e/f"), at("root/file"),
                                      at("root/link/c")}));
}

TEST_F(GitFacts, NestedCheckoutsStopAtTwoHundredInTheOrderFound) {
  for (int i = 0; i < 250; ++i) std::filesystem::create_directories(dir / "root" / std::to_string(i) / ".git");
  const auto found = nested_checkouts(at("root"));
  EXPECT_EQ(found.size(), 200u);
}

}  // namespace
}  // namespace velmora::logs::route
