/*
 * Exercises the private copies against real files in a temporary folder that plays the user's. One
 * test follows a copy through its life: made, reused, changed, and gone with its owner, while the
 * originals stay as they were. The other checks the size limit from both sides.
 */
#include "kit/files/private_copies.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace velmora::kit::files {
namespace {

// The marker tells a file that cannot be opened from one that is empty.
QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// A failed assertion leaves only this helper, not the test that called it.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

constexpr qint64 privateCopyLimit = 1024;

TEST(PrivateCopies, ReadWhatTheOriginalHoldsAndNeverChangeIt) {
  QTemporaryDir user;
  const QString settings = user.filePath(u"config/Velmora/VelmoraBar.conf"_qs);
  // Shares its file name with the settings file, so the two copies would collide in a single
  // folder.
  const QString sameName = user.filePath(u"other/VelmoraBar.conf"_qs);
  const QString missing = user.filePath(u"data/Velmora/sessions-ledger.json"_qs);
  const QString fifo = user.filePath(u"pipe.conf"_qs);
  write(settings, "[General]\nautoSync=true\n");
  write(sameName, "other");
  // Nothing ever opens the other end, so a blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Declared outside the block so that the path is still known after the copies are destroyed.
  std::optional<QString> folder;
  {
    PrivateCopies copies;
    const QString copy = copies.copyOf(settings, privateCopyLimit);
    EXPECT_FALSE(copy.startsWith(user.path()));
    EXPECT_EQ(bytesOf(copy), "[General]\nautoSync=true\n");
    // The same path again, not a second copy.
    EXPECT_EQ(copies.copyOf(settings, privateCopyLimit), copy);
    write(copy, "changed");
    EXPECT_EQ(bytesOf(settings), "[General]\nautoSync=true\n");
    EXPECT_EQ(bytesOf(copies.copyOf(sameName, privateCopyLimit)), "other");
    EXPECT_NE(copies.copyOf(sameName, privateCopyLimit), copy);

    const QString fresh = copies.copyOf(missing, privateCopyLimit);
    EXPECT_FALSE(QFileInfo::exists(fresh));
    // Works without creating a folder for it: copyOf has already made the one this path lies in.
    write(fresh, "ledger");
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(bytesOf(copies.copyOf(fifo, privateCopyLimit)), "(none)");  // a FIFO is never read
    folder = QFileInfo(copy).path();
  }
  EXPECT_FALSE(QFileInfo::exists(*folder));
}

// A copy never grows past its privateCopyLimit, however large the original (a sparse file costs the
// user nothing; its copy would be real data in the temporary folder).
TEST(PrivateCopies, AnOriginalPastTheLimitIsLeftOut) {
  QTemporaryDir user;
  const QString fits = user.filePath(u"fits.json"_qs);
  const QString large = user.filePath(u"large.json"_qs);
  // Exactly 1024 bytes, the largest size that is still copied.
  write(fits, QByteArray(privateCopyLimit, 'f'));
  {
    QFile file(large);
    // Resizing sets the length without writing any data, so the file reports 300 MiB at once.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(300LL * 1024 * 1024));
  }
  PrivateCopies copies;
  EXPECT_EQ(bytesOf(copies.copyOf(fits, privateCopyLimit)), QByteArray(privateCopyLimit, 'f'));
  const QString copy = copies.copyOf(large, privateCopyLimit);
  EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_EQ(QFileInfo(large).size(), 300LL * 1024 * 1024);
}

}  // namespace
}  // namespace velmora::kit::files
