/*
 * Checks the digest against a known value and the sha256sum program, and checks that paths which
 * are not regular files give an error.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/update/file_digest.hpp"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmora::kit::update {
namespace {

// The system's own tool is the oracle.
QString sha256sumOf(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("sha256sum"), {QStringLiteral("--"), path});
  process.waitForFinished(60'000);
  return QString::fromLatin1(process.readAllStandardOutput().left(64));
}

TEST(FileDigest, MatchesSha256sum) {
  QTemporaryDir dir;
  const QString empty = dir.filePath(QStringLiteral("empty"));
  const QString large = dir.filePath(QStringLiteral("large"));
  QFile(empty).open(QIODevice::WriteOnly);
  {
    // The inner scope closes the file, and so flushes it, before it is hashed.
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < 50; ++i) {
      // Block 0 starts with byte 0 and block 1 with 131, so blocks read twice or out of order
      // change the digest.
      for (int j = 0; j < block.size(); ++j) block[j] = static_cast<char>((i * 131 + j * 7) & 0xff);
      file.write(block);
    }
    // These 32 bytes after 50 MiB make the last read a short one.
    file.write("a tail that is not a whole piece");
  }
  EXPECT_EQ(sha256(empty), u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_qs);
  EXPECT_EQ(sha256(large), sha256sumOf(large));
}

TEST(FileDigest, FailsOnWhatIsNotARegularFile) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // A plain read-only open of a FIFO waits for a writer, so this also shows that the call returns.
  EXPECT_FALSE(sha256(fifo));
  EXPECT_FALSE(sha256(dir.filePath(QStringLiteral("missing"))));
  EXPECT_FALSE(sha256(dir.path()));
}

}  // namespace
}  // namespace velmora::kit::update
