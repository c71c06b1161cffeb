/*
 * Checks how the session folders are chosen and how files named by the user are matched against a
 * listing. Each test builds its own temporary tree, and the folder tests also set HOME, because
 * session_dirs reads it from the environment. The expected failure texts are compared in full, so
 * rewording a message in the code means changing it here too.
 */
#include "logs/discovery/dirs.hpp"

#include <gtest/gtest.h>

#include "logs/discovery/named.hpp"
#include "support/temp_tree.hpp"

namespace velmora::logs {
namespace {

TEST(SessionDirs, DefaultsBelowHomeAndCheckedOverrides) {
  testing::TempTree home;
  testing::ScopedEnv env("HOME", home.path().string());
  auto dirs = session_dirs(std::nullopt, std::nullopt, std::nullopt);
  ASSERT_TRUE(dirs);
  EXPECT_EQ(dirs->claude, home / ".claude/projects");
  EXPECT_EQ(dirs->codex, home / ".codex/sessions");
  EXPECT_EQ(dirs->home, home.path().string());
  // The fresh tree has no Hivemoor folder, so the member stays empty, while the two defaults above
  // are returned although they do not exist either.
  EXPECT_FALSE(dirs->hivemoor);

  std::filesystem::create_directories(home / ".local/share/hivemoor");
  EXPECT_EQ(session_dirs(std::nullopt, std::nullopt, std::nullopt)->hivemoor, home / ".local/share/hivemoor");

  // An existing regular file must be refused like a missing path, since an override has to be a
  // folder.
  testing::write_text(home / "file", "");
  auto bad = session_dirs(std::nullopt, home / "file", std::nullopt);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "--codex-dir " + (home / "file").string() + " is not a directory");
  EXPECT_EQ(session_dirs(std::nullopt, std::nullopt, home / "missing").error().message(),
            "--hivemoor-dir " + (home / "missing").string() + " is not a directory");
}

TEST(SessionDirs, WithoutHomeOnlyOverridesWork) {
  testing::TempTree dir;
  testing::ScopedEnv env("HOME", "");
  // Claude is resolved first, so its missing default is reported although the Codex override is
  // good.
  EXPECT_EQ(session_dirs(std::nullopt, dir.path(), std::nullopt).error().message(),
            "could not find the default session directory: set HOME or pass --claude-dir");
  // With Claude given, the same failure moves on to the Codex option.
  EXPECT_EQ(session_dirs(dir.path(), std::nullopt, std::nullopt).error().message(),
            "could not find the default session directory: set HOME or pass --codex-dir");
  auto dirs = session_dirs(dir.path(), dir.path(), std::nullopt);
  ASSERT_TRUE(dirs);
  EXPECT_FALSE(dirs->home);
  // The absent Hivemoor folder is no failure, unlike the other two.
  EXPECT_FALSE(dirs->hivemoor);
}

TEST(NamedSessions, ResolveOnceAndMustBeListed) {
  testing::TempTree dir;
  testing::write_text(dir / "claude/p/s.jsonl", "");
  testing::write_text(dir / "claude/p/s/subagents/a.jsonl", "");
  // The link resolves to the same canonical path as its target, so naming both leaves one entry in
  // the set.
  std::filesystem::create_symlink(dir / "claude/p/s.jsonl", dir / "alias.jsonl");

  auto named = resolve_only({dir / "claude/p/s.jsonl", dir / "alias.jsonl"});
  ASSERT_TRUE(named);
  EXPECT_EQ(named->size(), 1u);
  auto missing = resolve_only({dir / "nope.jsonl"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "--session " + (dir / "nope.jsonl").string() + ": No such file or directory");

  // The subagent file exists on disk but is left out of this list, which is what makes naming it
  // fail below.
  const std::vector<ListedFile> listed{{Agent::ClaudeCode, dir / "claude/p/s.jsonl", std::nullopt}};
  // An empty optional means no files were named, so there is nothing to check.
  EXPECT_TRUE(check_named(listed, std::nullopt, dir / "claude", dir / "codex"));
  EXPECT_TRUE(check_named(listed, *named, dir / "claude", dir / "codex"));
  auto sub = check_named(listed, *resolve_only({dir / "claude/p/s/subagents/a.jsonl"}), dir / "claude", dir / "codex");
  ASSERT_FALSE(sub);
  EXPECT_EQ(sub.error().message(), "--session " + (dir / "claude/p/s/subagents/a.jsonl").string() +
                                       ": not a session file under " + (dir / "claude").string() + " or " +
                                       (dir / "codex").string() + ", or in an opted-in colony");
}

}  // namespace
}  // namespace velmora::logs
