/*
 * Runs the watcher against real temporary folders and spins the event loop until its signals
 * arrive. The fixture holds one root and collects the reports; a test starts it, changes files,
 * then waits for the paths it expects. To show that something is not reported, a test waits for a
 * later report or for longer than the latency. Two tests provoke lost coverage, through a full
 * event queue and through a tiny watch limit.
 */
#include "kit/sync/session_watcher.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::sync {
namespace {

// Appending creates a missing file and still counts as a change when the file exists. A failed
// ASSERT leaves only this helper, not the test that called it.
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
  // Asked once more after the loop, so that a condition met in the last pass counts even when the
  // time is up.
  return done();
}

void spinFor(int milliseconds) {
  // The condition cannot hold, so the whole time passes while events are still handled.
  spinUntil([] { return false; }, milliseconds);
}

// A started watcher over one temporary root, its reports collected.
struct Watched {
  // The order matters: the spies need a built watcher, and the watcher is destroyed before the
  // folder it watches is removed.
  QTemporaryDir root;
  SessionWatcher watcher;
  QStringList changed;
  QSignalSpy ready{&watcher, &SessionWatcher::ready};
  QSignalSpy fullSync{&watcher, &SessionWatcher::fullSyncNeeded};

  Watched() {
    QObject::connect(&watcher, &SessionWatcher::changed, [this](const QString& path) { changed << path; });
  }
  QString path(const char* relative) const { return root.filePath(QString::fromUtf8(relative)); }
  bool start(double latency = 0.2) {
    // Waiting for ready means that changes made afterwards fall on watches already in place. It
    // expects exactly one such signal, so it fits a single start per fixture.
    return watcher.start({root.path()}, latency).size() == 1 && spinUntil([this] { return ready.size() == 1; });
  }
  bool reported(const char* relative) {
    return spinUntil([&] { return changed.contains(path(relative)); });
  }
};

TEST(SessionWatcherRoots, DefaultsAndMissingFolders) {
  EXPECT_EQ(SessionWatcher::defaultRoots(QStringLiteral("/home/me")),
            (QStringList{"/home/me/.claude/projects", "/home/me/.codex/sessions"}));
  QTemporaryDir home;
  SessionWatcher watcher;
  // Neither default folder exists yet, so nothing is kept and the watcher stays stopped.
  EXPECT_EQ(watcher.start(SessionWatcher::defaultRoots(home.path()), 0.1), QStringList{});
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".codex/sessions")));
  const QStringList watched = watcher.start(SessionWatcher::defaultRoots(home.path()), 0.1);
  EXPECT_EQ(watched, QStringList{home.filePath(QStringLiteral(".codex/sessions"))});
  EXPECT_EQ(watcher.watching(), watched);
  watcher.stop();
  EXPECT_TRUE(watcher.watching().isEmpty());
}

TEST(SessionWatcherEvents, ReportsFilesInOldAndNewFoldersButNotFoldersOrLinks) {
  Watched w;
  // Made before the start, so its watch comes from the walk of the roots and not from an event.
  ASSERT_TRUE(QDir(w.root.path()).mkpath(QStringLiteral("old")));
  ASSERT_TRUE(w.start());

  write(w.path("old/a.jsonl"), "x\n");
  ASSERT_TRUE(w.reported("old/a.jsonl"));

  // Written straight after the folders appear, before any watch on them can exist.
  ASSERT_TRUE(QDir(w.root.path()).mkpath(QStringLiteral("new/deeper")));
  write(w.path("new/b.jsonl"), "y\n");
  write(w.path("new/deeper/c.jsonl"), "z\n");
  // The link lies in the watched root and points to a log, so its creation does raise an event
  // there.
  ASSERT_TRUE(QFile::link(w.path("old/a.jsonl"), w.path("link.jsonl")));
  // The watcher does not filter by name: a plain text file is reported like a log.
  write(w.path("notes.txt"), "z\n");
  EXPECT_TRUE(w.reported("new/b.jsonl"));
  EXPECT_TRUE(w.reported("new/deeper/c.jsonl"));
  EXPECT_TRUE(w.reported("notes.txt"));
  EXPECT_FALSE(w.changed.contains(w.path("new")));
  // The link was made before notes.txt in the same folder, so its event has been read by now and
  // its absence is not a matter of timing.
  EXPECT_FALSE(w.changed.contains(w.path("link.jsonl")));

  // Once the folder is watched, later writes come through its own events.
  w.changed.clear();
  write(w.path("new/deeper/c.jsonl"), "more\n");
  EXPECT_TRUE(w.reported("new/deeper/c.jsonl"));

  w.watcher.stop();
  w.changed.clear();
  write(w.path("old/a.jsonl"), "more\n");
  // Longer than the 200 ms latency, so a batch that survived the stop would have shown up.
  spinFor(300);
  EXPECT_TRUE(w.changed.isEmpty());
  EXPECT_EQ(w.fullSync.size(), 0);
}

TEST(SessionWatcherEvents, AMovedFolderIsReportedUnderItsNewPathOnly) {
  Watched w;
  QTemporaryDir outside;
  ASSERT_TRUE(QDir(w.root.path()).mkpath(QStringLiteral("a/sub")));
  ASSERT_TRUE(QDir(w.root.path()).mkpath(QStringLiteral("gone")));
  ASSERT_TRUE(w.start());

  // A rename inside the root is seen as a folder leaving and another arriving: the old watches are
  // dropped and b is walked afresh, sub included.
  ASSERT_TRUE(QDir(w.root.path()).rename(QStringLiteral("a"), QStringLiteral("b")));
  // An inotify watch follows the folder and not its path. Unless it is dropped, y.jsonl would
  // later be reported under the old name gone.
  ASSERT_TRUE(QDir().rename(w.path("gone"), outside.filePath(QStringLiteral("gone"))));
  // Gives the watcher time to drop the old watches and walk b before anything is written.
  spinFor(300);
  write(w.path("b/sub/x.jsonl"), "x\n");
  write(outside.filePath(QStringLiteral("gone/y.jsonl")), "y\n");
  EXPECT_TRUE(w.reported("b/sub/x.jsonl"));
  spinFor(300);
  EXPECT_FALSE(w.changed.contains(w.path("a/sub/x.jsonl")));
  EXPECT_FALSE(w.changed.contains(w.path("gone/y.jsonl")));
}

TEST(SessionWatcherEvents, LostEventsAskForAFullSync) {
  Watched w;
  ASSERT_TRUE(w.start(0.0));
  QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
  ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
  const int queued = limit.readAll().trimmed().toInt();
  // Text that is no number parses as 0, which would make the loop below far too short to overflow
  // the queue.
  ASSERT_GT(queued, 0);
  // Two events a file (created, closed), all while the watcher is not reading.
  for (int i = 0; i <= queued / 2; ++i) write(w.root.filePath(QStringLiteral("f%1").arg(i)), "");
  EXPECT_TRUE(spinUntil([&] { return w.fullSync.size() > 0; }));
}

// Runs where the watch limit is tiny: ctest's kit_watch_limit sets it in a user namespace.
TEST(SessionWatcherLimit, FoldersLeftUnwatchedAskForAFullSync) {
  QFile limit(QStringLiteral("/proc/sys/user/max_inotify_watches"));
  if (!limit.open(QIODevice::ReadOnly) || limit.readAll().trimmed().toLongLong() > 8) {
    GTEST_SKIP() << "needs a watch limit of at most 8 (kit_watch_limit runs it inside a user namespace)";
  }
  Watched atStart;
  // Twelve folders and the root need 13 watches, more than the 8 that the check above lets
  // through.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(QDir(atStart.root.path()).mkpath(QStringLiteral("d%1").arg(i)));
  ASSERT_TRUE(atStart.start());
  EXPECT_TRUE(spinUntil([&] { return atStart.fullSync.size() == 1; }));
  // The limit counts the watches of all the user's instances together, so the second watcher could
  // not start properly beside this one.
  atStart.watcher.stop();  // gives its watches back

  Watched later;
  // An empty root takes one watch, so this start stays within the limit and the shortage comes
  // only from folders added later.
  ASSERT_TRUE(later.start());
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(QDir(later.root.path()).mkpath(QStringLiteral("n%1").arg(i)));
  // The new folders may be spread over several walks, each of which can ask, so the number of
  // requests is not fixed.
  EXPECT_TRUE(spinUntil([&] { return later.fullSync.size() > 0; }));
}

}  // namespace
}  // namespace velmora::kit::sync
