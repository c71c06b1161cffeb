// A run's private folder outlives a run killed outright; the next start removes it, and only
// such folders: never a live run's, another user's, one without a run's mark, or what a link
// points at.
#include "kit/files/run_folder.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <unistd.h>

namespace velmora::kit::files {
namespace {

// A run of its own process holding its folder in `parent`, with this program's name.
class RunHolder {
 public:
  explicit RunHolder(const QString& parent) {
    process_.start(QStringLiteral(VELMORA_RUN_FOLDER_HOLDER), {parent, QCoreApplication::applicationName()});
    while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
    }
    folder_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
  }
  ~RunHolder() {
    process_.closeWriteChannel();
    process_.waitForFinished(30000);
  }
  RunHolder(const RunHolder&) = delete;
  RunHolder& operator=(const RunHolder&) = delete;

  const QString& folder() const { return folder_; }
  void killOutright() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(30000);
  }
  // Ends as a run ends by itself; its exit code.
  int end() {
    process_.closeWriteChannel();
    process_.waitForFinished(30000);
    return process_.exitCode();
  }

 private:
  QProcess process_;
  QString folder_;
};

// A folder as a run leaves it, its mark held by nobody.
QString leftOverFolder(const QString& path) {
  EXPECT_TRUE(QDir().mkpath(path));
  QFile mark(path + QStringLiteral("/.run-lock"));
  EXPECT_TRUE(mark.open(QIODevice::WriteOnly));
  return path;
}

TEST(RunFolder, TheNextStartRemovesOnlyTheFoldersOfItsRunsThatAreGone) {
  QTemporaryDir temporary;  // the temporary folder the runs share
  QTemporaryDir elsewhere;
  ASSERT_TRUE(temporary.isValid() && elsewhere.isValid());
  const QString named = temporary.filePath(QCoreApplication::applicationName() + u'-');

  RunHolder live(temporary.path());
  RunHolder killed(temporary.path());
  ASSERT_FALSE(live.folder().isEmpty());
  ASSERT_FALSE(killed.folder().isEmpty());
  killed.killOutright();
  ASSERT_TRUE(QFileInfo(killed.folder()).isDir()) << "a killed run cannot remove its folder";
  const RunFolder mine(temporary.path());
  ASSERT_TRUE(mine.isValid());

  // Alike in name, but not the folder of a run of ours that has ended.
  ASSERT_TRUE(QDir().mkpath(named + QStringLiteral("unmarked")));
  const QString pointedAt = leftOverFolder(elsewhere.filePath(QStringLiteral("target")));
  ASSERT_TRUE(QFile::link(pointedAt, named + QStringLiteral("link")));
  {
    QFile file(named + QStringLiteral("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString otherProgram = leftOverFolder(temporary.filePath(QStringLiteral("Other-abcdef")));
  std::optional<QString> otherUser;
  if (::geteuid() == 0) {
    otherUser = leftOverFolder(named + QStringLiteral("theirs"));
    ASSERT_EQ(::chown(QFile::encodeName(*otherUser + QStringLiteral("/.run-lock")).constData(), 4242, 4242), 0);
    ASSERT_EQ(::chown(QFile::encodeName(*otherUser).constData(), 4242, 4242), 0);
  }

  EXPECT_EQ(removeLeftOverRunFolders(temporary.path()), 1);
  EXPECT_FALSE(QFileInfo::exists(killed.folder()));
  EXPECT_TRUE(QFileInfo(live.folder()).isDir());
  EXPECT_TRUE(QFileInfo(mine.path()).isDir());
  EXPECT_TRUE(QFileInfo(named + QStringLiteral("unmarked")).isDir());
  EXPECT_TRUE(QFileInfo(named + QStringLiteral("link")).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(pointedAt + QStringLiteral("/.run-lock")));
  EXPECT_TRUE(QFileInfo(named + QStringLiteral("file")).isFile());
  EXPECT_TRUE(QFileInfo(otherProgram).isDir());
  if (otherUser) {
    EXPECT_TRUE(QFileInfo(*otherUser).isDir());
  }

  // The live run still ends as it would have, taking its folder with it.
  EXPECT_EQ(live.end(), 0);
  EXPECT_FALSE(QFileInfo::exists(live.folder()));
  EXPECT_EQ(removeLeftOverRunFolders(temporary.path()), 0);
}

}  // namespace
}  // namespace velmora::kit::files
