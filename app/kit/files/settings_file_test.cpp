// The verdict on the app's settings file and what the app does with it: which settings the
// run uses, what it tells the user, and that a file it did not read, or may not save, is
// never written over.
#include "kit/files/settings_file.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "kit/files/regular_file.hpp"

namespace velmora::kit::files {
namespace {

// A file that cannot be opened gives the same empty result as an empty one. The wait in
// ChangesAreSavedWithoutBeingAskedAndAtTheEnd relies on it: it polls before the file exists.
QByteArray settingsFileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes in place, without a rename. The bytes have left the buffer once `file` closes at the
// return.
bool settingsFileWrite(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Permissions mean nothing to root, who reads and writes whatever the mode says.
bool permissionsHold() { return ::geteuid() != 0; }

// What the run's readers see, through the file every one of them opens.
QVariant settingsFileValue(const SettingsFile& file, const QString& key, const QVariant& otherwise = {}) {
  // `otherwise` comes back when the key is absent. Reading liveSync with true as the fallback
  // therefore tells a stored false from a missing key.
  return QSettings(file.path(), QSettings::IniFormat).value(key, otherwise);
}

// A change as every writer makes it: in the run's working copy.
void settingsFileChange(const SettingsFile& file, const QString& key, const QVariant& value) {
  // The change is in the copy on disk when this returns, so a save() on the next line finds bytes
  // that differ from those last read.
  QSettings settings(file.path(), QSettings::IniFormat);
  settings.setValue(key, value);
  settings.sync();
}

// The part of the long message shared by the problems that put a run on its defaults. The function
// of this name in settings_file.cpp is in an unnamed namespace too, so the two do not clash.
const QString onDefaults = QStringLiteral("Velmora is using its default settings and leaves the file as it is");
// This text and the next are compared whole with problemInBrief(), so they must change together
// with it.
const QString notReadInBrief = QStringLiteral("Settings file not read: Velmora is using its defaults");
const QString notSavedInBrief = QStringLiteral("Settings not saved: changes last until Velmora quits");

// Each case opens the file, changes one key in the copy, saves, and reads the user's file afresh.
// The old value has to survive next to the new one, and no problem may be told before or after.
TEST(SettingsFileVerdict, AFileThatCanBeReadAndSavedIsUsedAndTakesTheChanges) {
  QTemporaryDir folder;
  const struct {
    const char* name;
    std::function<void(const QString&)> make;
    // What liveSync reads as with true for a fallback: false shows that the file's own value was
    // used, true that the file does not have the key.
    bool liveSync;
  } cases[] = {
      {"a fresh user", [](const QString&) {}, true},
      {"a fresh user without the folder", [](const QString&) {}, true},
      {"settings", [](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, "liveSync=false\n")); }, false},
      {"an empty file", [](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, "")); }, true},
      {"a careful hand edit", [](const QString& path) {
         // Blank lines, carriage returns and spaces around the key and value must pass the
         // verdict, and QSettings must still read false.
         ASSERT_TRUE(settingsFileWrite(path, "\r\n[General]\r\n  liveSync = false \r\n\r\n"));
       }, false},
      {"a key the app never writes", [](const QString& path) {
         // A key with a space in it, ahead of any section, is still a setting. The next test has
         // "export EDITOR=vi" refused as a shell command, though it too is two words and an equals
         // sign.
         ASSERT_TRUE(settingsFileWrite(path, "my key=1\n[General]\nliveSync=false\n"));
       }, false},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString dir = folder.filePath(QString::number(++row));
    // Rows count from 1, so row 2 is "a fresh user without the folder": its folder stays missing
    // and the save has to make it. A case put in above that one would shift the number.
    if (row != 2) {
      ASSERT_TRUE(QDir().mkpath(dir));
    }
    const QString path = dir + QStringLiteral("/VelmoraBar.conf");
    c.make(path);
    const auto file = SettingsFile::open(path);
    EXPECT_EQ(file->userPath(), path);
    EXPECT_EQ(file->problem(), std::nullopt);
    EXPECT_EQ(file->problemInBrief(), std::nullopt);
    EXPECT_EQ(settingsFileValue(*file, QStringLiteral("liveSync"), true).toBool(), c.liveSync);
    settingsFileChange(*file, QStringLiteral("autoSync"), true);
    // The event loop does not run in this test, so the save that the timer would start cannot
    // happen; the call has to do it.
    file->save();
    // Opened on the user's file and not on the copy, so the values below can only have come
    // through the save.
    const QSettings saved(path, QSettings::IniFormat);
    EXPECT_TRUE(saved.value(QStringLiteral("autoSync")).toBool());
    EXPECT_EQ(saved.value(QStringLiteral("liveSync"), true).toBool(), c.liveSync);
    EXPECT_EQ(file->problem(), std::nullopt);
  }
}

// Not read further, not written over: the run starts from the defaults in a file of its own,
// and says why.
TEST(SettingsFileVerdict, AFileThatCannotBeReadIsLeftAsItIsAndSaid) {
  QTemporaryDir folder;
  const QByteArray good = "[General]\nliveSync=false\nserverURL=https://mine.example\n";
  // The value of x alone fills the limit; the remaining 34 bytes take the file to 1,048,610, over
  // the 1,048,576 allowed.
  const QByteArray tooLarge = "serverURL=https://mine.example\nx=" + QByteArray(SettingsFile::maxBytes, 'x') + "\n";
  QByteArray random(4096, Qt::Uninitialized);
  // The fixed seed gives the same bytes in each run. The expected text stops at "(it ", which fits
  // both the NUL and the UTF-8 reason.
  QRandomGenerator generator(41);
  for (char& byte : random) byte = static_cast<char>(generator.bounded(256));
  const QString script = folder.filePath(QStringLiteral("tool.sh"));
  const QByteArray scriptText = "#!/bin/sh\nliveSync=false\nexec rm -rf \"$HOME/old\"\n";
  ASSERT_TRUE(settingsFileWrite(script, scriptText));
  // A shell's start-up file with no comment in it, which the settings reader would take for
  // two settings.
  const QString exports = folder.filePath(QStringLiteral("profile.sh"));
  // Both lines hold an equals sign, so looking for "key=value" alone would let them through.
  const QByteArray exportsText = "export PATH=\"$HOME/bin:$PATH\"\nexport EDITOR=vi\n";
  ASSERT_TRUE(settingsFileWrite(exports, exportsText));
  const auto said = [](const char* what) { return QString::fromUtf8(what); };
  const struct {
    const char* name;
    std::function<void(const QString&)> make;
    // A piece the message must contain. Where it ends in an open bracket, or just after one, the
    // rest of the reason is left free.
    QString said;
    // The case rests on file modes, which do not stop root, so it is skipped there.
    bool needsPermissions;
  } cases[] = {
      {"random bytes", [&](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, random)); },
       said("could not be understood (it "), false},
      {"junk after good settings", [&](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, good + "junk\n")); },
       said("could not be understood (line 4 is neither a section nor a setting)."), false},
      {"a NUL byte", [&](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, good + QByteArray(1, '\0'))); },
       said("could not be understood (it holds NUL bytes)."), false},
      {"not UTF-8", [&](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, good + "cliPath=/x/caf\xe9\n")); },
       said("could not be understood (it is not UTF-8 text)."), false},
      {"a link to a shell script",
       [&](const QString& path) { ASSERT_TRUE(QFile::link(script, path)); },
       said("could not be understood (line 3 is neither a section nor a setting)."), false},
      {"a link to a shell's start-up file",
       [&](const QString& path) { ASSERT_TRUE(QFile::link(exports, path)); },
       said("could not be understood (line 1 is a shell command)."), false},
      {"too large", [&](const QString& path) { ASSERT_TRUE(settingsFileWrite(path, tooLarge)); },
       QStringLiteral("is %1 bytes, over the %2-byte limit (1 MiB).")
           .arg(QLocale().toString(qint64(tooLarge.size())), QLocale().toString(SettingsFile::maxBytes)),
       false},
      {"a folder in its place", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/x"))); },
       said("is a folder."), false},
      {"a pipe in its place",
       [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
       said("is not a regular file."), false},
      {"unreadable",
       [&](const QString& path) {
         // The content goes in first: once the mode is cleared, the file could not be opened for
         // writing.
         ASSERT_TRUE(settingsFileWrite(path, good));
         ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
       },
       said("could not be read ("), true},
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
    // Only a readable regular file is read here. Opening the pipe would wait for a writer that
    // does not come, and the folder has no bytes. A link counts as the file it points to.
    const QByteArray bytes = before.isFile() && before.isReadable() ? settingsFileBytes(path) : QByteArray();

    {
      // Lives in a scope of its own, so that the save in the destructor is also behind us when the
      // file is compared below.
      const auto file = SettingsFile::open(path);
      ASSERT_NE(file->path(), path);
      ASSERT_TRUE(file->problem().has_value());
      // The message must name the user's file, not the copy the run works on.
      EXPECT_TRUE(file->problem()->startsWith(QStringLiteral("The settings file ") + path + u' '))
          << file->problem()->toStdString();
      EXPECT_TRUE(file->problem()->contains(c.said)) << file->problem()->toStdString();
      EXPECT_TRUE(file->problem()->contains(onDefaults));
      EXPECT_EQ(file->problemInBrief(), notReadInBrief);
      // Defaults: nothing of the user's file is taken over.
      EXPECT_TRUE(QSettings(file->path(), QSettings::IniFormat).allKeys().isEmpty());
      // The run can still change its settings: the copy takes the change even though the user's
      // file was refused.
      settingsFileChange(*file, QStringLiteral("liveSync"), true);
      EXPECT_TRUE(settingsFileValue(*file, QStringLiteral("liveSync")).toBool());
      // Has to do nothing, though the copy now differs from what it held at the start.
      file->save();
    }
    const QFileInfo after(path);
    // The kind of thing at the path must stay the same: a save renames a new file over the old
    // name, which would turn a link or a pipe into a regular file.
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.isFile(), before.isFile());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    if (before.isFile()) {
      EXPECT_EQ(after.size(), before.size());
      // The time shows a rewrite even when the same bytes were written again.
      EXPECT_EQ(after.lastModified(), before.lastModified());
      // Among the regular files only the unreadable one has no bytes to compare; for it, size and
      // time have to do.
      if (!bytes.isEmpty()) {
        EXPECT_EQ(settingsFileBytes(path), bytes);
      }
    }
    if (c.needsPermissions) {
      ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
  }
  // The checks in the loop show that the links are still links; these show that nothing was
  // written through them.
  EXPECT_EQ(settingsFileBytes(script), scriptText);
  EXPECT_EQ(settingsFileBytes(exports), exportsText);
}

// Readable but not to be saved: the user's settings stay in force from the copy, and the
// user's file is not touched.
TEST(SettingsFileVerdict, AFileThatCannotBeSavedIsUsedFromACopy) {
  const struct {
    const char* name;
    QByteArray content;
    std::optional<bool> folderReadOnly;  // else the file is; none: neither
    QString problem;
  } cases[] = {
      {"a read-only folder", "liveSync=false\nserverURL=https://mine.example\n", true,
       QStringLiteral("The settings file %1 cannot be saved (%2 is read-only). Your settings are in use, but changes "
                      "you make last until Velmora quits.")},
      {"a read-only file", "liveSync=false\nserverURL=https://mine.example\n", false,
       QStringLiteral("The settings file %1 cannot be saved (%2 is read-only). Your settings are in use, but changes "
                      "you make last until Velmora quits.")},
      {"comments", "; the team's own server\nserverURL=https://mine.example\nliveSync=false\n", std::nullopt,
       QStringLiteral("The settings file %1 cannot be saved without losing its comments (line 1 is a comment). Your "
                      "settings are in use, but changes you make last until Velmora quits.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Asks whether the optional holds a value, not whether that value is true: the read-only file
    // holds false and depends on permissions just as the folder does.
    if (c.folderReadOnly && !permissionsHold()) continue;
    QTemporaryDir folder;
    const QString dir = folder.filePath(QStringLiteral("Velmora"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/VelmoraBar.conf");
    ASSERT_TRUE(settingsFileWrite(path, c.content));
    // True picks the folder; false picks the file. The comments case also gets the file, but its
    // mode is left alone.
    const QString readOnly = c.folderReadOnly.value_or(false) ? dir : path;
    const auto writable = QFile::permissions(readOnly);
    if (c.folderReadOnly) {
      // Only the write bits go. The folder keeps its execute bit, without which the file in it
      // could not be opened.
      ASSERT_TRUE(QFile::setPermissions(readOnly, writable & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                                QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    }
    {
      const auto file = SettingsFile::open(path);
      ASSERT_NE(file->path(), path);
      // The comments text has a single placeholder, so it is given the path alone; the two others
      // also name the read-only part.
      EXPECT_EQ(file->problem(), c.folderReadOnly ? c.problem.arg(path, readOnly) : c.problem.arg(path));
      EXPECT_EQ(file->problemInBrief(), notSavedInBrief);
      // The user's own address, where a file that could not be read would have left the defaults.
      EXPECT_EQ(settingsFileValue(*file, QStringLiteral("serverURL")).toString(), u"https://mine.example");
      settingsFileChange(*file, QStringLiteral("liveSync"), true);
      EXPECT_TRUE(settingsFileValue(*file, QStringLiteral("liveSync")).toBool());
      file->save();
    }
    // Checked after the scope closes, so both the explicit save() and the one in the destructor
    // have had their chance to write.
    EXPECT_EQ(settingsFileBytes(path), c.content);
    if (c.folderReadOnly) {
      // The temporary folder cannot be emptied while the folder inside it refuses changes, so the
      // mode goes back first.
      ASSERT_TRUE(QFile::setPermissions(readOnly, writable));
    }
  }
}

// A fresh user whose configuration folder cannot take the new one: said before any change.
TEST(SettingsFileVerdict, AMissingFileInAFolderThatCannotTakeItIsSaid) {
  if (!permissionsHold()) GTEST_SKIP() << "root writes into read-only folders";
  QTemporaryDir folder;
  const QString config = folder.filePath(QStringLiteral("config"));
  ASSERT_TRUE(QDir().mkpath(config));
  // Read and execute without write: the folder can be looked into, but takes nothing new.
  ASSERT_TRUE(QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  // "Velmora" does not exist, so the search for a read-only part starts there and climbs one step
  // to "config", the folder the message must name.
  const QString path = config + QStringLiteral("/Velmora/VelmoraBar.conf");
  const auto file = SettingsFile::open(path);
  EXPECT_NE(file->path(), path);
  // No change was made and no save asked for: the problem is there as soon as open() returns.
  ASSERT_TRUE(file->problem().has_value());
  EXPECT_TRUE(file->problem()->contains(config + QStringLiteral(" is read-only"))) << file->problem()->toStdString();
  EXPECT_TRUE(QSettings(file->path(), QSettings::IniFormat).allKeys().isEmpty());
  // Restored so that the temporary folder can be removed at the end.
  ASSERT_TRUE(QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// The bytes checked are the bytes used: a pipe or a huge file put in the file's place after
// the start is never read, neither by the run's readers nor by a save, and never written over.
TEST(SettingsFileVerdict, WhatIsSwappedInAfterTheStartIsNeverRead) {
  const QByteArray mine = "[General]\nserverURL=https://mine.example\n";
  const QByteArray swapped = "[General]\nserverURL=https://swapped.example\n";
  // The two swaps test different refusals: a pipe could block whoever opens it, and a large file
  // could be read at length.
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a pipe" : "a large file");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("VelmoraBar.conf"));
    ASSERT_TRUE(settingsFileWrite(path, mine));
    const auto file = SettingsFile::open(path);

    // mkfifo() fails on a name that is taken, so the old file goes first. The run does not notice,
    // as it reads its copy.
    ASSERT_TRUE(QFile::remove(path));
    // The pipe's writer waits for a reader, then hands it the swapped settings.
    std::atomic<bool> pipeRead = false;
    // Declared outside the branch because it is joined further down, after the checks.
    std::thread writer;
    if (pipe) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
      writer = std::thread([&pipeRead, path, swapped] {
        // Opening a pipe for writing waits until somebody opens it for reading, so the flag on the
        // next line turns true only once the pipe has a reader.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        pipeRead = true;
        if (fd >= 0) {
          (void)!::write(fd, swapped.constData(), static_cast<size_t>(swapped.size()));
          ::close(fd);
        }
      });
    } else {
      QFile large(path);
      // The file begins with valid settings, so a reader that took only its start would show the
      // swapped address.
      ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.write(swapped) == swapped.size());
      ASSERT_TRUE(large.resize(64 * SettingsFile::maxBytes));  // sparse: costs no disk
    }

    // Still the address from the start: the copy does not depend on what is at the user's path
    // now.
    EXPECT_EQ(settingsFileValue(*file, QStringLiteral("serverURL")).toString(), u"https://mine.example");
    // The copy has to differ, or save() would return before it looks at the user's file.
    settingsFileChange(*file, QStringLiteral("liveSync"), false);
    file->save();
    ASSERT_TRUE(file->problem().has_value());
    EXPECT_EQ(*file->problem(), QStringLiteral("The settings file %1 changed while Velmora was running, so Velmora "
                                               "leaves it as it is; changes you make last until Velmora quits.")
                                    .arg(path));
    EXPECT_FALSE(settingsFileValue(*file, QStringLiteral("liveSync")).toBool());  // for this run

    if (pipe) {
      // Asked before the open below, which itself lets the writer through and sets the flag.
      EXPECT_FALSE(pipeRead);
      // Lets the writer go.
      const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      // Joined while the reader is still open: a write to a pipe with no reader raises SIGPIPE,
      // which would end the test program.
      writer.join();
      ::close(reader);
      // Still there and still not a regular file, so no save was renamed over it.
      EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    } else {
      EXPECT_EQ(QFileInfo(path).size(), 64 * SettingsFile::maxBytes);
      QFile large(path);
      ASSERT_TRUE(large.open(QIODevice::ReadOnly));
      // Growing a file fills it with zeros, so one byte past the settings must be a zero. Together
      // with the size, this shows that the start was not rewritten.
      EXPECT_EQ(large.read(swapped.size() + 1), swapped + '\0');
    }
  }
}

// The app never writes a file it would refuse to read at the next start: the change stays for
// this run, the file as it was, server address and all.
TEST(SettingsFileVerdict, ASaveThatWouldPassTheLimitIsRefusedAndTheFileKept) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("VelmoraBar.conf"));
  const QByteArray head = "[General]\nserverURL=https://mine.example\nnotes=";
  // Filled up to 1,048,353 bytes, the last one a newline: 223 short of the limit. That is small
  // enough to be read, and too close for a value of 300 letters to be added.
  const QByteArray nearly = head + QByteArray(1'048'353 - head.size() - 1, 'n') + '\n';
  ASSERT_EQ(nearly.size(), 1'048'353);
  ASSERT_TRUE(settingsFileWrite(path, nearly));
  {
    const auto file = SettingsFile::open(path);
    // A file just under the limit is in order at the start; only the later change causes the
    // refusal.
    ASSERT_EQ(file->problem(), std::nullopt);
    QSignalSpy told(file.get(), &SettingsFile::problemChanged);
    settingsFileChange(*file, QStringLiteral("cliPath"), QString(300, u'p'));
    file->save();
    // Measured on the copy, since QSettings decides how the file is laid out and so its exact
    // size. The message must give this very number.
    const qint64 wouldBe = QFileInfo(file->path()).size();
    ASSERT_GT(wouldBe, SettingsFile::maxBytes);
    // The refusal is announced once. It also turns saving off, so the destructor's save() does not
    // come to it again.
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(file->problem(), QStringLiteral("The settings file %1 was not saved: with your last change it would be %2 "
                                              "bytes, over the %3-byte limit (1 MiB) for a settings file. It is kept "
                                              "as it was; changes you make last until Velmora quits.")
                                   .arg(path, QLocale().toString(wouldBe), QLocale().toString(SettingsFile::maxBytes)));
    EXPECT_EQ(file->problemInBrief(), notSavedInBrief);
    EXPECT_EQ(settingsFileValue(*file, QStringLiteral("cliPath")).toString(), QString(300, u'p'));  // for this run
  }
  EXPECT_EQ(settingsFileBytes(path), nearly);
  // A second start on the same file shows that the refused save left something the app can still
  // read.
  const auto next = SettingsFile::open(path);
  EXPECT_EQ(next->problem(), std::nullopt);
  EXPECT_EQ(settingsFileValue(*next, QStringLiteral("serverURL")).toString(), u"https://mine.example");
}

// Changes reach the user's file soon after they land, and what is left when the run ends.
TEST(SettingsFileVerdict, ChangesAreSavedWithoutBeingAskedAndAtTheEnd) {
  QTemporaryDir folder;
  // The "Velmora" folder does not exist yet, so the first save must make it as well as the file.
  const QString path = folder.filePath(QStringLiteral("Velmora/VelmoraBar.conf"));
  auto file = SettingsFile::open(path);
  settingsFileChange(*file, QStringLiteral("serverURL"), QStringLiteral("https://soon.example"));
  // Nobody calls save() here. The wait runs the event loop, which the watcher and the timer need,
  // and gives up after 30 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return settingsFileBytes(path).contains("https://soon.example"); }, 30'000));
  {
    QSettings settings(file->path(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("liveSync"), false);  // written out when `settings` goes
  }
  // The event loop does not run between the last change and this line, so only the save in the
  // destructor can carry liveSync over.
  file.reset();
  // Both changes must be there: the one saved by the timer and the one saved at the end.
  const QSettings saved(path, QSettings::IniFormat);
  EXPECT_EQ(saved.value(QStringLiteral("serverURL")).toString(), u"https://soon.example");
  EXPECT_FALSE(saved.value(QStringLiteral("liveSync"), true).toBool());
}

// A hand edit made while the app runs is the user's: the app's later changes do not undo it.
TEST(SettingsFileVerdict, AnEditWhileTheAppRunsIsNotSavedOver) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("VelmoraBar.conf"));
  ASSERT_TRUE(settingsFileWrite(path, "serverURL=https://mine.example\n"));
  const auto file = SettingsFile::open(path);
  // Made after open() has read the file, so the remembered bytes still hold the old address and
  // the comparison in save() fails.
  ASSERT_TRUE(settingsFileWrite(path, "serverURL=https://edited.example\n"));
  // Without a change in the copy, save() would return early and say nothing about the edit.
  settingsFileChange(*file, QStringLiteral("liveSync"), false);
  file->save();
  EXPECT_TRUE(file->problem().has_value() && file->problem()->contains(u"changed while Velmora was running"));
  // Compared byte for byte: neither the old address nor the new liveSync may have got in.
  EXPECT_EQ(settingsFileBytes(path), "serverURL=https://edited.example\n");
}

// A run on canned answers reads the user's settings with the same checks, names the user's
// file when it cannot, and saves nothing.
TEST(SettingsFileVerdict, ARunThatSavesNothingStillReadsAndNamesTheUsersFile) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("VelmoraBar.conf"));
  // The comment line would be reported in a run that saves. Here no problem is expected, as
  // nothing is going to be saved that could lose it.
  const QByteArray mine = "; ours\nserverURL=https://mine.example\n";
  ASSERT_TRUE(settingsFileWrite(path, mine));
  {
    const auto file = SettingsFile::open(path, SettingsFile::Saving::Never);
    EXPECT_EQ(file->problem(), std::nullopt);
    EXPECT_EQ(settingsFileValue(*file, QStringLiteral("serverURL")).toString(), u"https://mine.example");
    settingsFileChange(*file, QStringLiteral("serverURL"), QStringLiteral("https://other.example"));
    // Saving was never turned on, so this returns at once, and so does the save in the destructor.
    file->save();
  }
  EXPECT_EQ(settingsFileBytes(path), mine);
  // Now the content itself cannot be understood, and that is told even to a run that saves
  // nothing.
  ASSERT_TRUE(settingsFileWrite(path, "junk\n"));
  const auto file = SettingsFile::open(path, SettingsFile::Saving::Never);
  EXPECT_TRUE(file->problem().has_value() && file->problem()->startsWith(QStringLiteral("The settings file ") + path))
      << file->problem().value_or(QString()).toStdString();
}

}  // namespace
}  // namespace velmora::kit::files
