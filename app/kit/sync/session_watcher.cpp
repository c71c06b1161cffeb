/*
 * Turns inotify events into batched reports of changed files. A start opens the instance and walks
 * the roots on a worker; the walk's result fills the map from watch to folder, and events are then
 * read, gathered as paths and delivered no more often than the latency allows. New folders found
 * in events go through another walk, during which reading is paused. A generation number, raised
 * by each stop, lets queued signals and a running delivery notice that they are out of date.
 */
#include "kit/sync/session_watcher.hpp"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSocketNotifier>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kit/files/path_text.hpp"
#include "kit/sync/folder_walk.hpp"
#include "kit/sync/log.hpp"

namespace velmora::kit::sync {

SessionWatcher::SessionWatcher(QObject* parent) : QObject(parent) {
  batch_.setSingleShot(true);
  connect(&batch_, &QTimer::timeout, this, [this] { deliver(); });
  // With one thread, a walk begun after a restart runs only when the cancelled one before it has
  // ended.
  walker_.setMaxThreadCount(1);
}

SessionWatcher::~SessionWatcher() { stop(); }

QStringList SessionWatcher::defaultRoots(const QString& home) {
  return {files::joinPath(home, QStringLiteral(".claude/projects")), files::joinPath(home, QStringLiteral(".codex/sessions"))};
}

QStringList SessionWatcher::start(const QStringList& roots, double latencySeconds) {
  // A restart begins from nothing, and a start that finds no root leaves the watcher stopped.
  stop();
  QStringList kept;
  for (const QString& root : roots) {
    if (QFileInfo::exists(root)) kept << root;
  }
  if (kept.isEmpty()) return {};
  // readEvents reads until the queue is empty; without IN_NONBLOCK its last read would block the
  // owner's thread.
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) {
    qCWarning(lcSync, "the transcript folders cannot be watched: %s", std::strerror(errno));
    return {};
  }
  latencyMs_ = static_cast<int>(latencySeconds * 1000);
  notifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
  watching_ = kept;
  walk(kept, true);
  return kept;
}

void SessionWatcher::stop() {
  // Raised first, so that signals already queued and a delivery loop further up the stack see that
  // their run is over.
  ++generation_;
  if (walkCancelled_) walkCancelled_->store(true);
  walkCancelled_.reset();
  walking_.reset();
  batch_.stop();
  // The notifier goes before the descriptor is closed, so that it does not watch a number that is
  // no longer open.
  notifier_.reset();
  if (inotify_ >= 0) ::close(inotify_);
  inotify_ = -1;
  folders_.clear();
  watching_.clear();
  gathered_.clear();
  sinceDelivery_.invalidate();
}

// Reading waits while a walk runs, so that no event names a watch not yet known here.
void SessionWatcher::walk(const QStringList& folders, bool roots) {
  // The walk's own handle on the instance: closing ours on stop cannot hand its number to another file.
  const int inotify = ::fcntl(inotify_, F_DUPFD_CLOEXEC, 0);
  if (inotify < 0) {
    qCWarning(lcSync, "new transcript folders cannot be watched: %s", std::strerror(errno));
    emitLater(&SessionWatcher::fullSyncNeeded);
    return;
  }
  // This also keeps readEvents from starting a second walk while one runs; walked turns it on
  // again.
  notifier_->setEnabled(false);
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  walkCancelled_ = cancelled;
  walking_ = std::make_unique<QFutureWatcher<FolderWalk>>();
  // Connected before the future is set, so that a walk which ends at once is still noticed.
  connect(walking_.get(), &QFutureWatcherBase::finished, this, [this, roots] {
    const FolderWalk result = walking_->result();
    walking_.release()->deleteLater();  // inside its own signal
    walked(result, roots);
  });
  const WalkOf kind = roots ? WalkOf::Roots : WalkOf::NewFolders;
  // The worker gets copies and the shared flag, not the watcher, whose members may be reset by a
  // stop while it runs. It closes its own handle when the walk ends.
  walking_->setFuture(QtConcurrent::run(&walker_, [inotify, folders, kind, cancelled] {
    FolderWalk result = walkFolders(inotify, folders, kind, *cancelled);
    ::close(inotify);
    return result;
  }));
}

void SessionWatcher::walked(const FolderWalk& result, bool roots) {
  walkCancelled_.reset();
  for (const auto& [wd, folder] : result.watches) folders_.insert(wd, folder);
  // A new folder's files are reported at once: they may have been written before its watch.
  for (const QString& file : result.files) gathered_.insert(file);
  notifier_->setEnabled(true);
  if (result.limitReached) {
    qCWarning(lcSync,
              "the system's limit on watched folders (fs.inotify.max_user_watches) left transcript folders "
              "unwatched; their changes are seen by a full sync");
    emitLater(&SessionWatcher::fullSyncNeeded);
  }
  if (roots) emitLater(&SessionWatcher::ready);
  schedule();
}

void SessionWatcher::readEvents() {
  // Events are read in place through a cast pointer, so the buffer must have their alignment.
  alignas(inotify_event) char buffer[64 * 1024];
  QStringList newFolders;
  for (;;) {
    const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
    // On a drained queue read fails with EAGAIN, which is the normal way out.
    if (n <= 0) break;
    for (ssize_t offset = 0; offset < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      // The step covers the header and the padded name, and comes before the branches so that each
      // continue moves on to the next event.
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // An overflow event carries no valid watch descriptor, so it has to be handled before the
      // lookup.
      if (event->mask & IN_Q_OVERFLOW) {
        qCWarning(lcSync, "transcript changes came faster than they were read and some were lost; a full sync catches up");
        emitLater(&SessionWatcher::fullSyncNeeded);
        continue;
      }
      if (event->mask & IN_IGNORED) {
        folders_.remove(event->wd);  // the folder is gone
        continue;
      }
      const auto found = folders_.constFind(event->wd);
      // Events queued before forget removed their watch can still arrive; their folder is no
      // longer known.
      if (found == folders_.constEnd()) continue;
      // A copy, because forget erases the entry that found points to while it still compares
      // against the name.
      const QString folder = *found;
      if (event->mask & IN_MOVE_SELF) {
        forget(folder);  // moved away: its path no longer names it
        continue;
      }
      // Without a name the event is about the watched folder itself, not about a file in it.
      if (event->len == 0) continue;
      const QString path = files::joinPath(folder, QFile::decodeName(event->name));
      if (event->mask & IN_ISDIR) {
        // Folder events themselves are not reported.
        if (event->mask & (IN_MOVED_FROM | IN_DELETE)) forget(path);
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) newFolders << path;
        continue;
      }
      if (QFileInfo(path).isSymLink()) continue;
      gathered_.insert(path);
    }
  }
  // One walk takes all the new folders of this read, since a second could not start beside it.
  if (!newFolders.isEmpty()) walk(newFolders, false);
  schedule();
}

// Drops the watches of a folder and of everything below it.
void SessionWatcher::forget(const QString& folder) {
  // The slash limits the match to real descendants: forgetting /r/a keeps /r/ab.
  const QString below = folder + u'/';
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (*it == folder || it->startsWith(below)) {
      ::inotify_rm_watch(inotify_, it.key());
      it = folders_.erase(it);
    } else {
      ++it;
    }
  }
}

void SessionWatcher::schedule() {
  // A running timer is left alone, so a steady stream of changes cannot keep putting the delivery
  // off.
  if (gathered_.empty() || batch_.isActive()) return;
  // With a latency of 200 ms and a delivery 150 ms ago, the timer gets the remaining 50 ms. Before
  // the first delivery the full latency counts as passed, so the change goes out at once.
  const qint64 since = sinceDelivery_.isValid() ? sinceDelivery_.elapsed() : latencyMs_;
  if (since >= latencyMs_) {
    deliver();
  } else {
    batch_.start(static_cast<int>(latencyMs_ - since));
  }
}

void SessionWatcher::deliver() {
  sinceDelivery_.start();
  // The set is taken out before emitting, so that changes gathered while receivers run go into the
  // next batch.
  const std::set<QString> paths = std::exchange(gathered_, {});
  const quint64 generation = generation_;
  for (const QString& path : paths) {
    if (generation != generation_) return;  // a receiver stopped or restarted the watcher
    emit changed(path);
  }
}

// Through the event loop, so that a receiver may stop the watcher; dropped once it has.
void SessionWatcher::emitLater(void (SessionWatcher::*signal)()) {
  QMetaObject::invokeMethod(
      this, [this, signal, generation = generation_] { if (generation == generation_) (this->*signal)(); },
      Qt::QueuedConnection);
}

}  // namespace velmora::kit::sync
