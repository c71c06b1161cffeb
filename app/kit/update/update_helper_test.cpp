/*
 * Tests the helper's C++ functions and then the swap script itself, run by /bin/sh on small
 * bundles in a temporary folder. A short-lived `sleep` plays the app that must quit, and each
 * bundle's program writes "old" or "new" to a marker file, which tells whether and from where it
 * was started. The script's exit code and its update.log show how a run ended: 0 for a swap, 1 for
 * an update given up, 2 for arguments or a folder it refuses.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/update/file_digest.hpp"
#include "kit/update/update_helper.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <iostream>

namespace velmora::kit::update {
namespace {

// Permission bits including setuid, setgid and sticky, or -1 when the path cannot be examined,
// which no expected mode equals.
int modeOf(const QString& path) {
  struct stat status{};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

TEST(UpdateHelper, PathsLieBesideTheInstalledBundle) {
  EXPECT_EQ(UpdateHelper::paths(u"/home/u/.local/opt/Velmora"_qs, u"X"_qs),
            (UpdateHelper::Paths{u"/home/u/.local/opt/.Velmora.update-X"_qs, u"/home/u/.local/opt/.Velmora.previous-X"_qs}));
  // Covers the trailing slash and the extension, both of which must vanish from the hidden names.
  EXPECT_EQ(UpdateHelper::paths(u"/opt/Velmora.d/"_qs, u"X"_qs),
            (UpdateHelper::Paths{u"/opt/.Velmora.update-X"_qs, u"/opt/.Velmora.previous-X"_qs}));
}

TEST(UpdateHelper, WritesTheScriptOwnerOnly) {
  QTemporaryDir dir;
  const auto path = UpdateHelper::writeScript(dir.path());
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, dir.filePath(u"update-helper.sh"_qs));
  EXPECT_EQ(modeOf(*path), 0700);
  QFile file(*path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), UpdateHelper::script());
  // Hidden files are listed too, so a temporary file left over from the write would show up here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"update-helper.sh"_qs});
  // The script's writer does not create a missing work folder; it reports the failure.
  EXPECT_FALSE(UpdateHelper::writeScript(dir.filePath(u"missing"_qs)));
}

TEST(UpdateHelper, WorkFolderIsFreshAndPrivate) {
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  const auto first = UpdateHelper::makeWorkFolder();
  const auto second = UpdateHelper::makeWorkFolder();
  // Cleared before the assertions, since a failing ASSERT leaves the test at once and would skip
  // it.
  qunsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(first->startsWith(runtime.path() + u"/velmora-update-"_qs));
  EXPECT_EQ(modeOf(*first), 0700);
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// A missing file and an empty one both give empty bytes, so tests that care about the difference
// also check that the file exists.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A bundle whose program only notes that it was started and which bundle it came from.
void makeBundle(const QString& folder, const QByteArray& which, const QString& marker) {
  writeFile(folder + u"/bin/VelmoraBar"_qs, "#!/bin/sh\necho " + which + " > '" + marker.toUtf8() + "'\n", true);
  QProcess sums;
  // Hashing from inside the bundle records the relative name "bin/VelmoraBar", so the list still
  // holds after the folder is moved.
  sums.setWorkingDirectory(folder);
  sums.start(u"sha256sum"_qs, {u"--"_qs, u"bin/VelmoraBar"_qs});
  sums.waitForFinished();
  writeFile(folder + u"/SHA256SUMS"_qs, sums.readAllStandardOutput());
}

// A process standing in for the app; started detached so that its end is reaped at once.
qint64 startApp(const char* seconds) {
  qint64 pid = 0;
  QProcess::startDetached(u"sleep"_qs, {QString::fromLatin1(seconds)}, {}, &pid);
  return pid;
}

class UpdateScriptTest : public ::testing::Test {
 protected:
  // Also called again by a test that loops over cases, so it has to restore both bundles, the
  // digest and the script over whatever the last round left.
  void SetUp() override {
    makeBundle(installed_, "old", marker_);
    makeBundle(paths_.staging, "new", marker_);
    // The folder of the bundles is the user's alone, whatever the umask.
    ::chmod(QFile::encodeName(root_.filePath(u"opt"_qs)).constData(), 0755);
    // Taken after the staged bundle is complete; it covers the checksum list, which in turn covers
    // the program.
    digest_ = *sha256(paths_.staging + u"/SHA256SUMS"_qs);
    QDir().mkpath(workdir_);
    script_ = *UpdateHelper::writeScript(workdir_);
  }

  struct Run {
    int exitCode;
    QByteArray log;
  };

  // Builds a valid argument list and lets `change` spoil it. `tries` goes to the script through
  // its environment and limits how long it waits for the app. The log is read from the real work
  // folder even when that argument was changed.
  Run run(qint64 pid, const std::function<void(QStringList&)>& change = {}, const char* tries = "50") {
    QStringList arguments = UpdateHelper::arguments(script_, pid, paths_, installed_, workdir_, digest_);
    if (change) change(arguments);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VELMORA_UPDATE_WAIT_TRIES"_qs, QString::fromLatin1(tries));
    process.setProcessEnvironment(environment);
    process.start(u"/bin/sh"_qs, arguments);
    EXPECT_TRUE(process.waitForFinished(60'000));
    return {process.exitCode(), readFile(workdir_ + u"/update.log"_qs)};
  }

  // Which bundle was started again, waiting a little for the detached start.
  QByteArray relaunched(int tenthsOfASecond = 50) {
    // Polls every 100 ms: the default 50 rounds wait up to 5 s, and a call with 3 gives up after
    // about 0.3 s. Empty means that nothing was started.
    for (int i = 0; i < tenthsOfASecond && !QFile::exists(marker_); ++i) QThread::msleep(100);
    return readFile(marker_).trimmed();
  }

  // The declaration order matters: the paths below are initialized from this folder and from each
  // other.
  QTemporaryDir root_;
  QString marker_ = root_.filePath(u"launched"_qs);
  QString installed_ = root_.filePath(u"opt/Velmora"_qs);
  UpdateHelper::Paths paths_ = UpdateHelper::paths(installed_, u"7f3c"_qs);
  QString workdir_ = root_.filePath(u"velmora-update-Ab12Cd"_qs);
  QString digest_;
  QString script_;
};

TEST_F(UpdateScriptTest, SwapsRelaunchesAndCleansUp) {
  // A backup folder left by an earlier run must not block the swap, and must be gone afterwards.
  writeFile(paths_.backup + u"/leftover"_qs, "from an earlier run");
  const Run result = run(startApp("0.5"));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(relaunched(), "new");
  EXPECT_TRUE(readFile(installed_ + u"/bin/VelmoraBar"_qs).contains("echo new"));
  EXPECT_FALSE(QFileInfo::exists(paths_.staging));
  EXPECT_FALSE(QFileInfo::exists(paths_.backup));
  EXPECT_FALSE(QFileInfo::exists(workdir_));
}

TEST_F(UpdateScriptTest, AChangedStagedBundleIsRemovedAndTheOldOneRelaunched) {
  // Three ways to break the chain: a well-formed digest of the wrong list, a changed program under
  // an unchanged list, and no list at all.
  const std::function<void()> changes[] = {
      [&] { digest_ = QString(64, u'a'); },
      [&] { writeFile(paths_.staging + u"/bin/VelmoraBar"_qs, "#!/bin/sh\necho tampered\n", true); },
      [&] { QFile::remove(paths_.staging + u"/SHA256SUMS"_qs); },
  };
  for (const auto& change : changes) {
    // Restores what the previous round removed or altered. The marker goes too, or an earlier
    // start would pass for this round's.
    SetUp();
    QFile::remove(marker_);
    change();
    const Run result = run(startApp("0.2"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.log, "the staged update failed its signature check; nothing was replaced\n");
    EXPECT_EQ(relaunched(), "old");
    EXPECT_FALSE(QFileInfo::exists(paths_.staging));
    EXPECT_TRUE(readFile(installed_ + u"/bin/VelmoraBar"_qs).contains("echo old"));
    EXPECT_TRUE(QFileInfo::exists(workdir_ + u"/update.log"_qs));
    QFile::remove(workdir_ + u"/update.log"_qs);
  }
}

TEST_F(UpdateScriptTest, AnAppThatDoesNotQuitKeepsTheInstalledAppAndDropsTheStagedOne) {
  const qint64 app = startApp("30");
  // The app sleeps for 30 s, but three tries end the wait far sooner. The log's "60 s" is fixed
  // text and does not follow the number of tries.
  const Run result = run(app, {}, "3");
  ::kill(static_cast<pid_t>(app), SIGTERM);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.log, "the app did not quit within 60 s; the update was not installed\n");
  EXPECT_FALSE(QFileInfo::exists(paths_.staging));
  EXPECT_TRUE(readFile(installed_ + u"/bin/VelmoraBar"_qs).contains("echo old"));
  // The app is still running at that point, so the script must not start a second copy.
  EXPECT_EQ(relaunched(5), "");
}

TEST_F(UpdateScriptTest, AMissingStagedBundleRelaunchesTheOldOne) {
  QDir(paths_.staging).removeRecursively();
  const Run result = run(startApp("0.2"));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.log, "the staged update is missing\n");
  EXPECT_EQ(relaunched(), "old");
}

TEST_F(UpdateScriptTest, BadPids) {
  for (const char* pid : {"0", "1", "12a"}) {
    // Index 1 is the pid; the 0 passed to run() is overwritten before the script sees it.
    const Run result = run(0, [&](QStringList& arguments) { arguments[1] = QString::fromLatin1(pid); });
    EXPECT_EQ(result.exitCode, 2) << pid;
    EXPECT_EQ(result.log, "bad pid\n") << pid;
    QFile::remove(workdir_ + u"/update.log"_qs);
  }
  // Exit 2 leaves the staged bundle in place, unlike the failed checks with exit 1, which remove
  // it.
  EXPECT_TRUE(QFileInfo::exists(paths_.staging));
}

TEST_F(UpdateScriptTest, AnEmptyArgumentExits2WithoutALog) {
  // Indexes 1 to 7 are the script's seven values; 0 is the script's own path and stays as it is.
  for (int index = 1; index <= 7; ++index) {
    const Run result = run(startApp("0.1"), [&](QStringList& arguments) { arguments[index] = QString(); });
    EXPECT_EQ(result.exitCode, 2) << index;
    EXPECT_FALSE(QFileInfo::exists(workdir_ + u"/update.log"_qs)) << index;
  }
}

TEST_F(UpdateScriptTest, AFolderOthersMayChangeIsRefusedAndNothingMoves) {
  const QByteArray parent = QFile::encodeName(root_.filePath(u"opt"_qs));
  // 0775 and 0757 each set one of the two refused write bits. The sticky bit does not excuse a
  // world-writable folder. The last case needs root; for other users it falls back to their own
  // uid.
  const struct {
    const char* what;
    mode_t mode;
    uid_t owner;
  } cases[] = {
      {"group-writable", 0775, ::getuid()},
      {"world-writable", 0757, ::getuid()},
      {"sticky and world-writable", 01777, ::getuid()},
      {"another user's", 0755, ::getuid() == 0 ? 65534 : ::getuid()},
  };
  for (const auto& c : cases) {
    // Own uid with 0755 is a folder that would be accepted, which happens only when the last case
    // could not be set up.
    if (c.owner == ::getuid() && c.mode == 0755) {
      std::cout << "skipped: only root can give a folder to another user\n";
      continue;
    }
    ASSERT_EQ(::chmod(parent.constData(), c.mode), 0);
    // A group of -1 leaves the folder's group unchanged.
    ASSERT_EQ(::chown(parent.constData(), c.owner, static_cast<gid_t>(-1)), 0);
    // The app's check and the script look at the folder in the same state, before it is restored,
    // and both must refuse it.
    const auto checked = UpdateHelper::checkInstallFolder(installed_);
    const Run result = run(startApp("0.1"));
    ::chown(parent.constData(), ::getuid(), static_cast<gid_t>(-1));
    ::chmod(parent.constData(), 0755);
    EXPECT_FALSE(checked) << c.what << ": the app stages nothing either";
    EXPECT_EQ(result.exitCode, 2) << c.what;
    EXPECT_EQ(result.log, "others may change " + parent + ", the folder of the app; the update was not installed\n")
        << c.what;
    EXPECT_TRUE(QFileInfo::exists(paths_.staging)) << c.what;
    EXPECT_TRUE(readFile(installed_ + u"/bin/VelmoraBar"_qs).contains("echo old")) << c.what;
    QFile::remove(workdir_ + u"/update.log"_qs);
  }
  EXPECT_EQ(relaunched(3), "");
  // With owner and mode restored the same folder is accepted, so the refusals above came from the
  // changes made to it.
  EXPECT_TRUE(UpdateHelper::checkInstallFolder(installed_));
}

TEST_F(UpdateScriptTest, PathGuards) {
  const QString elsewhere = root_.filePath(u"elsewhere"_qs);
  // Each row replaces one argument: first relative paths, then staging and backup folders with the
  // wrong parent, name or id, then work folders not named like one, and last digests that are
  // uppercase, one digit short or shaped like an option.
  const struct {
    int index;
    QString value;
  } cases[] = {
      {2, u"opt/.Velmora.update-7f3c"_qs},
      {3, u"opt/Velmora"_qs},
      {4, u"opt/.Velmora.previous-7f3c"_qs},
      {5, u"velmora-update-Ab12Cd"_qs},
      {6, u"setsid"_qs},
      {2, elsewhere + u"/.Velmora.update-7f3c"_qs},
      {2, root_.filePath(u"opt/Velmora.update-7f3c"_qs)},
      {2, root_.filePath(u"opt/.Velmora.update-"_qs)},
      {4, elsewhere + u"/.Velmora.previous-7f3c"_qs},
      {4, root_.filePath(u"opt/.Velmora.previous-other"_qs)},
      {4, root_.filePath(u"opt/Velmora"_qs)},
      {5, root_.filePath(u"home"_qs)},
      {5, u"/"_qs},
      {7, QString(64, u'A')},
      {7, QString(63, u'a')},
      {7, u"-n"_qs},
  };
  for (const auto& c : cases) {
    const Run result = run(startApp("0.1"), [&](QStringList& arguments) { arguments[c.index] = c.value; });
    EXPECT_EQ(result.exitCode, 2) << c.index << " " << c.value.toStdString();
    // Unlike a bad pid or a shared folder, these refusals write no log.
    EXPECT_TRUE(result.log.isEmpty()) << c.value.toStdString();
    EXPECT_TRUE(QFileInfo::exists(paths_.staging));
    EXPECT_TRUE(readFile(installed_ + u"/bin/VelmoraBar"_qs).contains("echo old"));
  }
  // One check after the loop is enough: a start in any round would have left the marker behind.
  EXPECT_EQ(relaunched(3), "");
}

}  // namespace
}  // namespace velmora::kit::update
