/*
 * Checks the search for an agent's program against a temporary tree of real files. Files that must
 * be passed over stand ahead of the right one in the search order, so a skipped check shows up as
 * a wrong path. The environment is a fixed table, which keeps the real PATH and HOME out of the
 * results.
 */
#include "jobs/locate.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "support/temp_tree.hpp"

namespace velmora::jobs {
namespace {

using testing::TempTree;

void program(const std::filesystem::path& path, bool executable = true) {
  testing::write_text(path, "#!/bin/sh\n");
  ::chmod(path.c_str(), executable ? 0755 : 0644);
}

// The lambda owns the map, so the returned function may outlive the call; names not in the table
// read as unset.
auth::Env table(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    auto it = values.find(std::string(name));
    return it == values.end() ? std::nullopt : std::optional(it->second);
  };
}

TEST(Locate, SearchOrderAndDecoys) {
  TempTree tree;
  const auto home = tree / "home";
  program(tree / "plain/claude", false);             // not executable
  std::filesystem::create_directories(tree / "dir/claude");  // a folder
  program(tree / "bin/claude");
  program(home / ".claude/local/claude");
  program(home / ".claude/local/codex");
  // Splits into two empty entries, "relative", and then the folders with the non-executable file
  // and the directory named claude.
  const std::string path = "::relative:" + (tree / "plain").string() + ":" + (tree / "dir").string();

  // A program in the working folder, reachable only through the empty and relative entries.
  const auto cwd = std::filesystem::current_path();
  // From here an empty PATH entry would resolve to the claude in bin, so finding the one under
  // home shows that the entry was skipped.
  std::filesystem::current_path(tree / "bin");
  EXPECT_EQ(locate(Agent::Claude, {}, table({{"PATH", path}, {"HOME", home.string()}})), home / ".claude/local/claude");
  EXPECT_EQ(locate(Agent::Codex, {}, table({{"PATH", path}, {"HOME", home.string()}})), home / ".claude/local/codex");
  EXPECT_EQ(locate(Agent::Claude, {}, table({{"PATH", (tree / "bin").string()}, {"HOME", home.string()}})),
            tree / "bin/claude");
  // Without HOME the three folders under it drop out of the search.
  EXPECT_EQ(locate(Agent::Codex, {}, table({{"PATH", path}})), std::nullopt);
  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  std::filesystem::current_path(cwd);
}

TEST(Locate, AnExplicitPathIsTheOnlyPlaceLooked) {
  TempTree tree;
  program(tree / "bin/claude");
  program(tree / "mine", false);
  const auto env = table({{"PATH", (tree / "bin").string()}});
  EXPECT_EQ(locate(Agent::Claude, Paths{.claude = tree / "mine"}, env), tree / "mine");
  EXPECT_EQ(locate(Agent::Claude, Paths{.claude = tree / "bin"}, env), std::nullopt);
  EXPECT_EQ(locate(Agent::Claude, Paths{.claude = tree / "missing"}, env), std::nullopt);
  // An explicit path for the other agent has no bearing on this one, so PATH is searched as usual.
  EXPECT_EQ(locate(Agent::Claude, Paths{.codex = tree / "missing"}, env), tree / "bin/claude");
}

}  // namespace
}  // namespace velmora::jobs
