/*
 * Builds a small tree of claude and codex folders on disk and checks which file each path resolves
 * to. Real files are needed because sessionFile asks the disk whether a path is a regular file.
 * The table pairs each input with its result, both relative to the temporary home.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"
#include "kit/sync/idle_debouncer.hpp"

namespace velmora::kit::sync {
namespace {

TEST(IdleDebouncerSessionFile, TheLiveSyncPathTable) {
  QTemporaryDir home;
  const QDir base(home.path());
  const TranscriptRoots roots{base.filePath(QStringLiteral("claude")), base.filePath(QStringLiteral("codex"))};
  for (const char* file : {"claude/p/s1.jsonl", "claude/p/s1/subagents/agent-a.jsonl",
                           "claude/p/s2/subagents/agent-b.jsonl", "claude/p/s1/notes.txt", "claude/top.jsonl",
                           "claude/p/deep/er/x.jsonl", "codex/2026/12/16/r.jsonl", "codex/r.JSONL", "codex/r.json",
                           "elsewhere/o.jsonl", "claudex/p/s1.jsonl"}) {
    // The parent folders come first, since opening a file for writing does not create them.
    ASSERT_TRUE(base.mkpath(QFileInfo(base.filePath(QString::fromUtf8(file))).path()));
    QFile out(base.filePath(QString::fromUtf8(file)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  }
  // A folder named like a log: the name and depth would pass, so only the check for a regular file
  // drops it.
  ASSERT_TRUE(base.mkpath(QStringLiteral("claude/p/folder.jsonl")));
  // Both targets are accepted under their own names, so the links can only be dropped for being
  // links.
  for (const auto& [target, link] : {std::pair{"claude/p/s1.jsonl", "claude/p/link.jsonl"},
                                     std::pair{"codex/r.JSONL", "codex/link.jsonl"}}) {
    ASSERT_TRUE(QFile::link(base.filePath(QString::fromUtf8(target)), base.filePath(QString::fromUtf8(link))));
  }

  const struct {
    const char* path;
    const char* file;  // nullptr: dropped
  } cases[] = {
      {"claude/p/s1.jsonl", "claude/p/s1.jsonl"},
      {"claude/p/./s1.jsonl", "claude/p/s1.jsonl"},
      {"claude/p/s1/subagents/agent-a.jsonl", "claude/p/s1.jsonl"},   // a subagent stands for its session
      {"claude/p/s2/subagents/agent-b.jsonl", nullptr},                // whose file does not exist
      {"claude/p/s1/notes.txt", nullptr},
      {"claude/top.jsonl", nullptr},                                   // not inside a project folder
      {"claude/p/deep/er/x.jsonl", nullptr},
      {"claude/p/missing.jsonl", nullptr},                             // removed
      {"claude/p/folder.jsonl", nullptr},
      {"claude/p/link.jsonl", nullptr},
      {"codex/2026/12/16/r.jsonl", "codex/2026/12/16/r.jsonl"},
      {"codex/r.JSONL", "codex/r.JSONL"},
      {"codex/r.json", nullptr},
      {"codex/link.jsonl", nullptr},
      {"codex/../elsewhere/o.jsonl", nullptr},
      {"elsewhere/o.jsonl", nullptr},
      {"claudex/p/s1.jsonl", nullptr},
  };
  for (const auto& c : cases) {
    // The expected path is built from the same base as the input, so a match also shows that "."
    // steps were cleaned out of the result.
    const auto expected = c.file ? std::optional(base.filePath(QString::fromUtf8(c.file))) : std::nullopt;
    EXPECT_EQ(IdleDebouncer::sessionFile(base.filePath(QString::fromUtf8(c.path)), roots), expected) << c.path;
  }
  // With both roots empty, even a log that exists and was accepted above belongs nowhere.
  EXPECT_EQ(IdleDebouncer::sessionFile(base.filePath(QStringLiteral("claude/p/s1.jsonl")), {}), std::nullopt);
}

}  // namespace
}  // namespace velmora::kit::sync
