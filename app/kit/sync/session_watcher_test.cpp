#include "kit/sync/session_watcher.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::sync {
namespace {

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(bytes);
}

// Spins the event loop until `done` holds or the time is up.
template <class Predicate>
bool spinUntil(Predicate done, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(SessionWatcherRoots, DefaultsAndMissingFolders) {
  EXPECT_EQ(SessionWatcher::defaultRoots(QStringLiteral("/home/me")),
            (QStringList{"/home/me/.claude/projects", "/home/me/.codex/sessions"}));
  QTemporaryDir home;
  SessionWatcher watcher([](const QString&) {});
  EXPECT_EQ(watcher.start(SessionWatcher::defaultRoots(home.path()), 0.1), QStringList{});
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".codex/sessions")));
  const QStringList watched = watcher.start(SessionWatcher::defaultRoots(home.path()), 0.1);
  EXPECT_EQ(watched, QStringList{home.filePath(QStringLiteral(".codex/sessions"))});
  EXPECT_EQ(watcher.watching(), watched);
  watcher.stop();
  EXPECT_TRUE(watcher.watching().isEmpty());
}

TEST(SessionWatcherEvents, ReportsFilesInNewAndOldSubfoldersButNotFoldersOrLinks) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("old")));
  QStringList changed;
  SessionWatcher watcher([&](const QString& path) { changed << path; });
  ASSERT_EQ(watcher.start({root.path()}, 0.2).size(), 1);

  write(root.filePath(QStringLiteral("old/a.jsonl")), "x\n");
  ASSERT_TRUE(spinUntil([&] { return changed.contains(root.filePath(QStringLiteral("old/a.jsonl"))); }));

  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("new")));
  spinUntil([] { return false; }, 300);  // the new folder is watched once its event is read
  ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("old/a.jsonl")), root.filePath(QStringLiteral("link.jsonl"))));
  write(root.filePath(QStringLiteral("new/b.jsonl")), "y\n");
  write(root.filePath(QStringLiteral("notes.txt")), "z\n");
  ASSERT_TRUE(spinUntil([&] {
    return changed.contains(root.filePath(QStringLiteral("new/b.jsonl"))) &&
           changed.contains(root.filePath(QStringLiteral("notes.txt")));
  }));
  EXPECT_FALSE(changed.contains(root.filePath(QStringLiteral("new"))));
  EXPECT_FALSE(changed.contains(root.filePath(QStringLiteral("link.jsonl"))));

  watcher.stop();
  changed.clear();
  write(root.filePath(QStringLiteral("old/a.jsonl")), "more\n");
  spinUntil([] { return false; }, 300);
  EXPECT_TRUE(changed.isEmpty());
}

}  // namespace
}  // namespace velmora::kit::sync
