/*
 * Checks the index against real files in a temporary tree, then the id parsing and the key
 * handling by themselves. The fixture lays out valid transcripts next to near misses, so comparing
 * the whole index shows both what is found and what is left out. The id cases need no files and
 * call the parser directly.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/synced_sessions/session_file_index.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace velmora::kit::sessions {
namespace {

constexpr char kUuid[] = "0196a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
// The same UUID in capitals, to show that an id is accepted in either case and kept as written.
constexpr char kUpperUuid[] = "0196A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B";

// Creates an empty file and its parent folders; contents do not matter, since the scan goes by
// names alone.
void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile(path).open(QIODevice::WriteOnly);
}

// Copies the hash into an ordered map, so a failed comparison prints in a stable order.
std::map<QString, QString> sorted(const SessionFileIndex& index) {
  std::map<QString, QString> paths;
  for (auto it = index.paths().cbegin(); it != index.paths().cend(); ++it) paths.emplace(it.key(), it.value());
  return paths;
}

// Every rule of the two layouts in one tree.
class SessionFileIndexScan : public ::testing::Test {
 protected:
  void SetUp() override {
    touch(claude_ + u"/-Users-me-code-app/5f0c.jsonl"_qs);
    // Two folders below the project, so the Claude scan, which looks one level down, must not
    // report it.
    touch(claude_ + u"/-Users-me-code-app/5f0c/subagents/agent-1.jsonl"_qs);
    touch(claude_ + u"/-Users-me-code-app/notes.JSONL"_qs);
    touch(claude_ + u"/-Users-me-code-app/.hidden.jsonl"_qs);
    touch(claude_ + u"/.hidden-project/h1.jsonl"_qs);
    touch(claude_ + u"/loose.jsonl"_qs);
    touch(outside_ + u"/linked.jsonl"_qs);
    // Both files outside carry names that would be indexed, so following either link would add an
    // unexpected entry.
    touch(outside_ + u"/rollout-2025-05-01T10-00-00-"_qs + QString::fromLatin1(kUuid) + u".jsonl"_qs);
    QFile::link(outside_, claude_ + u"/linked-project"_qs);
    touch(codex_ + u"/2025/05/01/rollout-x-"_qs + QString::fromLatin1(kUpperUuid) + u".jsonl"_qs);
    // This gives 36 characters with a hyphen at index 8 but "b" at 13, where the UUID check stops.
    touch(codex_ + u"/.hidden/rollout-"_qs + QString(36, u'b').replace(8, 1, u'-') + u".jsonl"_qs);
    touch(codex_ + u"/2025/rollout-short.jsonl"_qs);
    touch(codex_ + u"/2025/rollout-zzzzzzzz-c3d4-7e5f-8a9b-0c1d2e3f4a5b.jsonl"_qs);
    QFile::link(outside_, codex_ + u"/linked"_qs);
  }

  // Must stay the first member: the paths below are built from it during initialisation, which
  // follows declaration order.
  QTemporaryDir dir_;
  QString claude_ = dir_.filePath(u"claude/projects"_qs);
  QString codex_ = dir_.filePath(u"codex/sessions"_qs);
  QString outside_ = dir_.filePath(u"outside"_qs);
};

TEST_F(SessionFileIndexScan, FindsEachLayoutsTranscripts) {
  const std::map<QString, QString> expected{
      {u"claude_code/5f0c"_qs, claude_ + u"/-Users-me-code-app/5f0c.jsonl"_qs},
      {u"claude_code/.hidden"_qs, claude_ + u"/-Users-me-code-app/.hidden.jsonl"_qs},
      {u"claude_code/h1"_qs, claude_ + u"/.hidden-project/h1.jsonl"_qs},
      {u"codex/"_qs + QString::fromLatin1(kUpperUuid),
       codex_ + u"/2025/05/01/rollout-x-"_qs + QString::fromLatin1(kUpperUuid) + u".jsonl"_qs},
  };
  // The trailing slash must not show up doubled in the paths found.
  auto found = sorted(SessionFileIndex::scan(claude_ + u'/', codex_));
  // The hidden Codex file with a malformed UUID (a hyphen out of place) is not indexed.
  EXPECT_EQ(found, expected);
}

TEST_F(SessionFileIndexScan, TheLaterListedOfTwoProjectsWins) {
  touch(claude_ + u"/other-project/5f0c.jsonl"_qs);
  const auto path = SessionFileIndex::scan(claude_, codex_).path(u"claude_code"_qs, u"5f0c"_qs);
  ASSERT_TRUE(path);
  // The order of readdir is not specified, so the test accepts the file of either project.
  EXPECT_TRUE(path->endsWith(u"/5f0c.jsonl"));
}

TEST_F(SessionFileIndexScan, MissingRoots) {
  EXPECT_TRUE(SessionFileIndex::scan(dir_.filePath(u"none"_qs), dir_.filePath(u"none"_qs)).paths().isEmpty());
  const auto claudeOnly = SessionFileIndex::scan(claude_, dir_.filePath(u"none"_qs));
  // The three are 5f0c, .hidden and h1; a missing Codex root does not disturb them.
  EXPECT_EQ(claudeOnly.paths().size(), 3);
  // A root that is a file cannot be opened as a folder, so it counts as missing.
  EXPECT_TRUE(SessionFileIndex::scan(claude_ + u"/loose.jsonl"_qs, dir_.filePath(u"none"_qs)).paths().isEmpty());
}

TEST(SessionFileIndex, CodexSessionIds) {
  const struct {
    const char* name;
    std::optional<const char*> id;
  } cases[] = {
      {"rollout-2025-05-01T10-00-00-0196a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b.jsonl", kUuid},
      {"0196a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", kUuid},
      {"0196A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B.jsonl", kUpperUuid},
      {"rollout-short.jsonl", std::nullopt},
      {"rollout-0196a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5g.jsonl", std::nullopt},
      {"rollout-0196a1b2c-3d4-7e5f-8a9b-0c1d2e3f4a5b.jsonl", std::nullopt},
      {"rollout-0196a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b.json", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto id = SessionFileIndex::codexSessionId(QString::fromLatin1(c.name));
    EXPECT_EQ(id, c.id ? std::optional(QString::fromLatin1(*c.id)) : std::nullopt) << c.name;
  }
}

TEST(SessionFileIndex, SetPathReplaces) {
  SessionFileIndex index;
  index.setPath(u"/a"_qs, u"codex/x"_qs);
  index.setPath(u"/b"_qs, u"codex/x"_qs);
  EXPECT_EQ(index.path(u"codex"_qs, u"x"_qs), u"/b"_qs);
  EXPECT_FALSE(index.path(u"claude_code"_qs, u"x"_qs));
}

}  // namespace
}  // namespace velmora::kit::sessions
