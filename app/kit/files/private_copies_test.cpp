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

QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(PrivateCopies, ReadWhatTheOriginalHoldsAndNeverChangeIt) {
  QTemporaryDir user;
  const QString settings = user.filePath(u"config/Velmora/VelmoraBar.conf"_qs);
  const QString sameName = user.filePath(u"other/VelmoraBar.conf"_qs);
  const QString missing = user.filePath(u"data/Velmora/sessions-ledger.json"_qs);
  const QString fifo = user.filePath(u"pipe.conf"_qs);
  write(settings, "[General]\nautoSync=true\n");
  write(sameName, "other");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  std::optional<QString> folder;
  {
    PrivateCopies copies;
    const QString copy = copies.copyOf(settings);
    EXPECT_FALSE(copy.startsWith(user.path()));
    EXPECT_EQ(bytesOf(copy), "[General]\nautoSync=true\n");
    EXPECT_EQ(copies.copyOf(settings), copy);
    write(copy, "changed");
    EXPECT_EQ(bytesOf(settings), "[General]\nautoSync=true\n");
    EXPECT_EQ(bytesOf(copies.copyOf(sameName)), "other");
    EXPECT_NE(copies.copyOf(sameName), copy);

    const QString fresh = copies.copyOf(missing);
    EXPECT_FALSE(QFileInfo::exists(fresh));
    write(fresh, "ledger");
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(bytesOf(copies.copyOf(fifo)), "(none)");  // a FIFO is never read
    folder = QFileInfo(copy).path();
  }
  EXPECT_FALSE(QFileInfo::exists(*folder));
}

}  // namespace
}  // namespace velmora::kit::files
