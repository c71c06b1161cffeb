/*
 * Tests how the home folder is written as `~`: which search texts are derived from home and
 * repository, which strings of a record are rewritten, and whether the block-wise search agrees
 * with a plain one. Most cases build a small record, elide it in place and compare single fields.
 * Fields that are not content, such as the session id, must come through unchanged.
 */
#include "logs/reader/content.hpp"

#include <gtest/gtest.h>

namespace velmora::logs {
namespace {

TEST(HomePatterns, LongestFirstWithTheDashedRepositoryFolders) {
  // The walk goes up from the repository and keeps folders inside home, so `/Users` adds nothing.
  // The lengths are 12, 10, 8 and 8, and the stable sort leaves the home text ahead of its dashed
  // form. Longer texts come first because `-Users-a` would otherwise eat the start of
  // `-Users-a-x`.
  EXPECT_EQ(home_patterns("/Users/a", "/Users/a/x/y"),
            (std::vector<std::string>{"-Users-a-x-y", "-Users-a-x", "/Users/a", "-Users-a"}));
  EXPECT_EQ(home_patterns("/Users/a", "/srv/x"), (std::vector<std::string>{"/Users/a"}));
  // Folders are compared piece by piece, so `ab` does not count as inside `a`.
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
  // Stripping slashes stops at one character, so `//` becomes `/`, which is too short to be
  // replaced.
  elide_home(root, "//");
  EXPECT_EQ(root.repo, "/x");
}

TEST(ElideHome, ReplacesPlainTextInContentStringsOnly) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.repo = "/Users/a/x/y";
  record.session_id = "/Users/a/id";
  record.cwds = {"/Users/a/x/y"};
  // Replacement works on plain text and not on path pieces, so `/Users/ab/file` becomes `~b/file`.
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

// Long texts go through the sixteen-at-a-time search: a home text at every offset into a
// block, next to near misses that share its first and last bytes, is found as `find` finds it.
TEST(ElideHome, LongTextsAreElidedAsAPlainSearchWould) {
  const std::string home = "/Users/a";
  // Forty shifts cover each offset in a sixteen-byte block at least twice.
  for (std::size_t shift = 0; shift < 40; ++shift) {
    const std::string text = std::string(shift, '/') + "/Users/a/x /Users/xa /Users/Users/a " + std::string(shift, 'a') +
                             "/Usersa/Users/a/Users/a" + std::string(shift, '/') + "/Users/a";
    std::string expected;
    std::size_t from = 0;
    // This reference loop goes left to right and resumes after each match, as the code under test
    // does.
    for (std::size_t at = text.find(home); at != std::string::npos; at = text.find(home, from)) {
      expected.append(text, from, at - from).append("~");
      from = at + home.size();
    }
    expected.append(text, from);

    SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
    // A repository outside home adds no dashed forms, so the home text is the single pattern, as
    // in the reference loop.
    record.repo = "/srv/x";
    record.turns.push_back(Turn::make(Role::User, "", text));
    elide_home(record, home);
    EXPECT_EQ(record.turns[0].text, expected) << "shift " << shift;
  }
}

}  // namespace
}  // namespace velmora::logs
