#include "logs/reader/content.hpp"

#include <gtest/gtest.h>

namespace velmora::logs {
namespace {

TEST(HomePatterns, LongestFirstWithTheDashedRepositoryFolders) {
  EXPECT_EQ(home_patterns("/Users/a", "/Users/a/x/y"),
            (std::vector<std::string>{"-Users-a-x-y", "-Users-a-x", "/Users/a", "-Users-a"}));
  EXPECT_EQ(home_patterns("/Users/a", "/srv/x"), (std::vector<std::string>{"/Users/a"}));
  EXPECT_EQ(home_patterns("/Users/a", "/Users/ab"), (std::vector<std::string>{"/Users/a"}));
}

TEST(ElideHome, TrailingSlashesOfTheHomeFolderDoNotCount) {
  for (const std::string home : {"/Users/a/", "/Users/a//"}) {
    SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
    record.repo = "/Users/a/x";
    record.turns.push_back(Turn::make(Role::User, "", "open /Users/a/x/f and /Users/a/.claude/projects/-Users-a-x/s"));
    elide_home(record, home);
    EXPECT_EQ(record.repo, "~/x") << home;
    EXPECT_EQ(record.turns[0].text, "open ~/x/f and ~/.claude/projects/~/s") << home;
  }
  SessionRecord root = SessionRecord::make(kClaudeCodeAgent);
  root.repo = "/x";
  elide_home(root, "//");
  EXPECT_EQ(root.repo, "/x");
}

TEST(ElideHome, ReplacesPlainTextInContentStringsOnly) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.repo = "/Users/a/x/y";
  record.session_id = "/Users/a/id";
  record.cwds = {"/Users/a/x/y"};
  record.turns.push_back(Turn::make(Role::User, "", "/Users/a/.claude/projects/-Users-a-x-y/s.jsonl and /Users/ab/file"));
  ToolCall call;
  call.name = "/Users/a/tool";
  call.input = "cd /Users/a/x";
  record.turns.back().tool_calls.push_back(std::move(call));

  elide_home(record, "/Users/a");
  EXPECT_EQ(record.repo, "~/x/y");
  EXPECT_EQ(record.turns[0].text, "~/.claude/projects/~/s.jsonl and ~b/file");
  EXPECT_EQ(record.turns[0].tool_calls[0].input, "cd ~/x");
  EXPECT_EQ(record.turns[0].tool_calls[0].name, "/Users/a/tool");
  EXPECT_EQ(record.session_id, "/Users/a/id");
  EXPECT_EQ(record.cwds[0], "/Users/a/x/y");

  SessionRecord root_home = SessionRecord::make(kClaudeCodeAgent);
  root_home.repo = "/x";
  elide_home(root_home, "/");
  EXPECT_EQ(root_home.repo, "/x");
}

}  // namespace
}  // namespace velmora::logs
