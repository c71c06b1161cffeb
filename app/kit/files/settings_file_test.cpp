// The verdict on the app's settings file: which file the app uses, what it tells the user,
// and that a file it could not read, or may not save, is never written over.
#include "kit/files/settings_file.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace velmora::kit::files {
namespace {

QByteArray settingsFileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool settingsFileWrite(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Permissions mean nothing to root, who reads and writes whatever the mode says.
bool permissionsHold() { return ::geteuid() != 0; }

TEST(SettingsFileVerdict, AFileThatCanBeReadAndSavedIsUsedAsItIs) {
  QTemporaryDir folder;
  const struct {
    const char* name;
    std::function<void(const QString&)> make;
  } cases[] = {
      {"a fresh user", [](const QString&) {}},
      {"a fresh user without the folder", [](const QString&) {}},
      {"settings", [](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, "liveSync=false\n")); }},
      {"an empty file", [](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, "")); }},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString dir = folder.filePath(QString::number(++row));
    if (row != 2) {
      ASSERT_TRUE(QDir().mkpath(dir));
    }
    const QString path = dir + QStringLiteral("/VelmoraBar.conf");
    c.make(path);
    const SettingsFile file = SettingsFile::open(path);
    EXPECT_EQ(file.path(), path);
    EXPECT_EQ(file.problem(), std::nullopt);
  }
}

// Not read further, not written over: the app runs on its defaults in a file of its own,
// and says why.
TEST(SettingsFileVerdict, AFileThatCannotBeReadIsLeftAsItIsAndSaid) {
  QTemporaryDir folder;
  const QByteArray tooLarge = "serverURL=https://mine.example\nx=" + QByteArray(SettingsFile::maxBytes, 'x') + "\n";
  const struct {
    const char* name;
    std::function<void(const QString&)> make;
    const char* said;
    bool needsPermissions;
  } cases[] = {
      {"garbled", [](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, "[General\nliveSync=false\n\x01\xff")); },
       "could not be understood", false},
      {"too large", [&](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, tooLarge)); },
       "too large for a settings file, so it was not read", false},
      {"a folder in its place", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/x"))); },
       "is a folder", false},
      {"a pipe in its place",
       [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
       "is not a regular file", false},
      {"unreadable",
       [](const QString& path) {
         ASSERT_TRUE(settingsFileWrite(path, "liveSync=false\nserverURL=https://mine.example\n"));
         ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
       },
       "could not be read (", true},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsPermissions && !permissionsHold()) continue;
    const QString dir = folder.filePath(QString::number(++row));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/VelmoraBar.conf");
    c.make(path);
    const QFileInfo before(path);
    const QByteArray bytes = before.isFile() && before.isReadable() ? settingsFileBytes(path) : QByteArray();

    {
      const SettingsFile file = SettingsFile::open(path);
      ASSERT_NE(file.path(), path);
      ASSERT_TRUE(file.problem().has_value());
      EXPECT_TRUE(file.problem()->contains(path)) << file.problem()->toStdString();
      EXPECT_TRUE(file.problem()->contains(QString::fromUtf8(c.said))) << file.problem()->toStdString();
      EXPECT_TRUE(file.problem()->contains(u"Velmora is using its default settings and leaves the file as it is"));
      // Defaults: nothing of the user's file is taken over.
      QSettings used(file.path(), QSettings::IniFormat);
      EXPECT_TRUE(used.allKeys().isEmpty());
      used.setValue(QStringLiteral("liveSync"), true);
      used.sync();
      EXPECT_EQ(used.status(), QSettings::NoError);
    }
    const QFileInfo after(path);
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.isFile(), before.isFile());
    if (before.isFile()) {
      EXPECT_EQ(after.size(), before.size());
      EXPECT_EQ(after.lastModified(), before.lastModified());
      if (!bytes.isEmpty()) {
        EXPECT_EQ(settingsFileBytes(path), bytes);
      }
    }
    if (c.needsPermissions) {
      ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
  }
}

// Readable but not to be saved: the user's settings stay in force from a copy, and the
// user's file is not touched.
TEST(SettingsFileVerdict, AFileThatCannotBeSavedIsUsedFromACopy) {
  if (!permissionsHold()) GTEST_SKIP() << "root writes into read-only folders";
  const struct {
    const char* name;
    bool folderReadOnly;  // else the file is
  } cases[] = {{"a read-only folder", true}, {"a read-only file", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString dir = folder.filePath(QStringLiteral("Velmora"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/VelmoraBar.conf");
    ASSERT_TRUE(settingsFileWrite(path, "liveSync=false\nserverURL=https://mine.example\n"));
    const QString readOnly = c.folderReadOnly ? dir : path;
    const auto writable = QFile::permissions(readOnly);
    ASSERT_TRUE(QFile::setPermissions(readOnly, writable & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                              QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    const QByteArray bytes = settingsFileBytes(path);
    {
      const SettingsFile file = SettingsFile::open(path);
      ASSERT_NE(file.path(), path);
      ASSERT_TRUE(file.problem().has_value());
      EXPECT_EQ(*file.problem(), QStringLiteral("The settings file %1 cannot be saved (%2 is read-only). Your settings "
                                                "are in use, but changes you make last until Velmora quits.")
                                     .arg(path, readOnly));
      QSettings used(file.path(), QSettings::IniFormat);
      EXPECT_EQ(used.value(QStringLiteral("serverURL")).toString(), u"https://mine.example");
      used.setValue(QStringLiteral("liveSync"), true);
      used.sync();
      EXPECT_EQ(used.status(), QSettings::NoError);
      EXPECT_TRUE(QSettings(file.path(), QSettings::IniFormat).value(QStringLiteral("liveSync")).toBool());
    }
    EXPECT_EQ(settingsFileBytes(path), bytes);
    ASSERT_TRUE(QFile::setPermissions(readOnly, writable));
  }
}

// A fresh user whose configuration folder cannot take the new one: said before any change.
TEST(SettingsFileVerdict, AMissingFileInAFolderThatCannotTakeItIsSaid) {
  if (!permissionsHold()) GTEST_SKIP() << "root writes into read-only folders";
  QTemporaryDir folder;
  const QString config = folder.filePath(QStringLiteral("config"));
  ASSERT_TRUE(QDir().mkpath(config));
  ASSERT_TRUE(QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const QString path = config + QStringLiteral("/Velmora/VelmoraBar.conf");
  const SettingsFile file = SettingsFile::open(path);
  EXPECT_NE(file.path(), path);
  ASSERT_TRUE(file.problem().has_value());
  EXPECT_TRUE(file.problem()->contains(config + QStringLiteral(" is read-only"))) << file.problem()->toStdString();
  EXPECT_TRUE(QSettings(file.path(), QSettings::IniFormat).allKeys().isEmpty());
  ASSERT_TRUE(QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

}  // namespace
}  // namespace velmora::kit::files
