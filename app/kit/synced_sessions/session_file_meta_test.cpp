/*
 * Checks what is extracted from transcript text, then how files are read. The text cases run as
 * tables on `parse` and `firstBranch`. The file cases write small transcripts whose windows are
 * sized to see chosen records only, and cover the fallback date, bad bytes, the amount read and a
 * FIFO.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/synced_sessions/session_file_meta.hpp"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace velmora::kit::sessions {
namespace {

QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs); }

TEST(SessionFileMeta, ParsesTheLatestTimestampAndTheLastBranch) {
  const struct {
    const char* text;
    std::optional<const char*> latest;
    std::optional<const char*> branch;
  } cases[] = {
      {R"({"timestamp":"2026-01-02T10:00:05Z"} {"timestamp" : "2026-01-02T10:00:01Z"})", "2026-01-02T10:00:05Z", std::nullopt},
      {R"({"timestamp":"2026-01-02T03:04:05.678Z"})", "2026-01-02T03:04:05.678Z", std::nullopt},
      {R"({"timestamp":"2026-01-02T03:04:05+01:00"})", "2026-01-02T02:04:05Z", std::nullopt},
      {R"({"timestamp":"2026-01-02 03:04:05"})", std::nullopt, std::nullopt},
      {R"({"gitBranch":"a"} {"gitBranch":"b"})", std::nullopt, "b"},
      {R"({"gitBranch":""})", std::nullopt, std::nullopt},
      {R"({"gitBranch":"fix\"quote"})", std::nullopt, "fix\\"},
  };
  for (const auto& c : cases) {
    const SessionFileMeta meta = SessionFileMeta::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(meta.lastActivity, c.latest ? std::optional(utc(*c.latest)) : std::nullopt) << c.text;
    EXPECT_EQ(meta.branch, c.branch ? std::optional(QString::fromUtf8(*c.branch)) : std::nullopt) << c.text;
  }
}

// A Claude Code branch wins even where a Codex one stands before it, as the fourth case shows.
TEST(SessionFileMeta, FirstBranch) {
  const struct {
    const char* text;
    std::optional<const char*> branch;
  } cases[] = {
      {R"({"gitBranch":"a"} {"gitBranch":"b"})", "a"},
      {R"({"git":{"commit_hash":"abc","branch":"dev"}})", "dev"},
      {R"({"git":{"remote":{"url":"x"},"branch":"dev"}})", std::nullopt},
      {R"({"git":{"branch":"dev"}} {"gitBranch":"main"})", "main"},
      {"nothing here", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto branch = SessionFileMeta::firstBranch(QString::fromUtf8(c.text));
    EXPECT_EQ(branch, c.branch ? std::optional(QString::fromUtf8(*c.branch)) : std::nullopt) << c.text;
  }
}

class SessionFileMetaRead : public ::testing::Test {
 protected:
  QString write(const char* name, const std::string& bytes) {
    const QString path = dir_.filePath(QString::fromLatin1(name));
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(SessionFileMetaRead, HeadBranchFirstThenTail) {
  // The filler parts the two records. The first takes 21 bytes with its newline and fits the head
  // of 40; the last takes 59 and fits the tail of 80, so each window sees one branch.
  const std::string filler(200, 'x');
  const QString path = write("s.jsonl", R"({"gitBranch":"main"})" "\n" + filler + "\n" +
                                            R"({"gitBranch":"feature","timestamp":"2026-01-02T10:00:05Z"})" "\n");
  const SessionFileMeta meta = SessionFileMeta::read(path, 80, 40);
  EXPECT_EQ(meta.branch, u"main"_qs);
  EXPECT_EQ(meta.lastActivity, utc("2026-01-02T10:00:05Z"));

  const QString tailOnly = write("t.jsonl", filler + "\n" + R"({"gitBranch":"a"} {"gitBranch":"b"})");
  // The head of 16 bytes holds only filler, so the branch comes from the tail, where "a" is the
  // first and "b" the last.
  EXPECT_EQ(SessionFileMeta::read(tailOnly, 64, 16).branch, u"a"_qs);
}

TEST_F(SessionFileMetaRead, ModificationTimeWithoutTimestamps) {
  const QString path = write("m.jsonl", R"({"type":"user"})");
  // utimensat takes the access time first and the modification time second.
  const struct timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
  EXPECT_EQ(SessionFileMeta::read(path, 65536, 65536).lastActivity, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
  EXPECT_EQ(SessionFileMeta::read(dir_.filePath(u"missing.jsonl"_qs), 65536, 65536), SessionFileMeta{});
}

TEST_F(SessionFileMetaRead, InvalidBytesBecomeReplacementCharacters) {
  // The byte sits in an ordinary literal because raw ones do not process escapes. 0xff occurs
  // nowhere in valid UTF-8, so decoding puts U+FFFD in its place.
  const QString path = write("u.jsonl", std::string(R"({"gitBranch":"br)" "\xff" R"("})"));
  EXPECT_EQ(SessionFileMeta::read(path, 65536, 65536).branch, u"br\uFFFD"_qs);
}

// Linux counts in rchar the bytes this process has asked read calls for and received, cached or
// not. The difference of two calls therefore measures the reading in between. Gives -1 when the
// counter is not found.
qint64 bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  qint64 value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

TEST_F(SessionFileMetaRead, ReadsOnlyTheTwoWindowsOfALargeFile) {
  const QString path = dir_.filePath(u"large.jsonl"_qs);
  {
    // The block closes the file, which flushes buffered writes before the transcript is read.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"gitBranch":"main"})");
    // Growing the file by resize avoids writing 100 MiB; the gap reads as zero bytes.
    ASSERT_TRUE(file.resize(100LL << 20));
    // The record of 36 bytes starts 64 before the end, well inside the tail window.
    file.seek((100LL << 20) - 64);
    file.write(R"({"timestamp":"2026-01-02T10:00:05Z"})");
  }
  const qint64 before = bytesReadSoFar();
  const SessionFileMeta meta = SessionFileMeta::read(path, 65536, 65536);
  const qint64 read = bytesReadSoFar() - before;
  EXPECT_EQ(meta.branch, u"main"_qs);
  EXPECT_EQ(meta.lastActivity, utc("2026-01-02T10:00:05Z"));
  // Two windows of 65,536 bytes make 131,072. The limit of 262,144 leaves room for the counter's
  // own read and for buffering, yet is far below the file's size.
  EXPECT_LT(read, 256 * 1024);
}

TEST_F(SessionFileMetaRead, AFifoGivesNothingAtOnce) {
  const QString fifo = dir_.filePath(u"x.jsonl"_qs);
  // A FIFO is not a regular file, so the result is empty altogether, without even the modification
  // time.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Would block for ever if the FIFO were opened for a read that waits on a writer.
  EXPECT_EQ(SessionFileMeta::read(fifo, 65536, 65536), SessionFileMeta{});
}

}  // namespace
}  // namespace velmora::kit::sessions
