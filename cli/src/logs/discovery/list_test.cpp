/*
 * Runs the listing over one tree that holds Claude, Codex and colony transcripts, then compares
 * compact names. The colony files get fixed modification times so that the expected order does not
 * depend on how fast the test writes them. The same tree is listed three times: with all colonies,
 * with only the opted-in ones, and with a broken index.
 */
#include "logs/discovery/list.hpp"

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

namespace velmora::logs {
namespace {

// Puts agent, relative path and colony id into one string, such as "codex:codex/x.jsonl" or
// "claude:hive/y.jsonl@one", so one comparison covers order and origin together.
std::vector<std::string> names(const std::vector<ListedFile>& files, const std::filesystem::path& base) {
  std::vector<std::string> out;
  for (const auto& f : files) {
    out.push_back((f.agent == Agent::Codex ? "codex:" : "claude:") + f.path.lexically_relative(base).string() +
                  (f.colony ? "@" + f.colony->id : ""));
  }
  return out;
}

TEST(ListFiles, ClaudeThenCodexThenColoniesOldestFirst) {
  testing::TempTree dir;
  testing::write_text(dir / "claude/p/a.JSONL", "");
  testing::write_text(dir / "claude/p/a/subagents/agent-1.jsonl", "");
  testing::write_text(dir / "codex/2025/01/.hidden/r.jsonl", "");
  // This pattern would hide the rollout below if ignore files of this kind were obeyed.
  testing::write_text(dir / "codex/.gitignore", "*.jsonl\n");
  // Links are not session files, so this name must not appear in the result.
  std::filesystem::create_symlink(dir / "claude/p/a.JSONL", dir / "claude/p/link.jsonl");
  const auto hive = dir / "hive";
  testing::write_text(hive / "sessions.json", R"({"one":{"repo":"acme/one"},"two":{"repo":"other/two"}})");
  const auto one = hive / "sessions/one/transcripts/-workspace";
  const auto two = hive / "sessions/two/transcripts/-workspace";
  testing::write_text(one / "late.jsonl", "");
  testing::write_text(two / "early.jsonl", "");
  testing::write_text(one / "first.jsonl", "");
  using namespace std::chrono_literals;
  const auto now = std::filesystem::file_time_type::clock::now();
  // The times alternate between the colonies: one at 30 s ago, two at 20 s, one at 10 s. A listing
  // grouped by colony would therefore fail.
  std::filesystem::last_write_time(one / "first.jsonl", now - 30s);
  std::filesystem::last_write_time(two / "early.jsonl", now - 20s);
  std::filesystem::last_write_time(one / "late.jsonl", now - 10s);

  AllowlistFile allowlist;
  // An owner without a name covers that owner's repositories, so acme/one is opted in and
  // other/two is not.
  allowlist.allowed = {"hivemoor://acme"};
  auto all = list_files(dir / "claude", dir / "codex", hive, allowlist, true);
  ASSERT_TRUE(all);
  EXPECT_EQ(names(*all, dir.path()),
            (std::vector<std::string>{"claude:claude/p/a.JSONL", "codex:codex/2025/01/.hidden/r.jsonl",
                                      "claude:hive/sessions/one/transcripts/-workspace/first.jsonl@one",
                                      "claude:hive/sessions/two/transcripts/-workspace/early.jsonl@two",
                                      "claude:hive/sessions/one/transcripts/-workspace/late.jsonl@one"}));
  auto opted = list_files(dir / "claude", dir / "codex", hive, allowlist, false);
  ASSERT_TRUE(opted);
  // Of the five files above, only early.jsonl from colony two drops out.
  EXPECT_EQ(opted->size(), 4u);

  // The index is cut short, and its failure must surface even though the Claude and Codex files
  // could still be listed.
  testing::write_text(hive / "sessions.json", "{");
  auto broken = list_files(dir / "claude", dir / "codex", hive, allowlist, true);
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().message().starts_with((hive / "sessions.json").string() + ": not valid JSON ("));
}

}  // namespace
}  // namespace velmora::logs
