// Syncing without being asked: the scheduled full sync and live sync of quiet transcripts.
#include <QFileInfo>

#include "kit/sync/session_watcher.hpp"
#include "kit/sync_control/bar_model.hpp"

namespace velmora::kit::sync_control {
namespace {

sync::TranscriptRoots transcriptRoots(const QString& home) {
  const QStringList roots = sync::SessionWatcher::defaultRoots(home);
  return {roots.value(0), roots.value(1)};
}

}  // namespace

void BarModel::scheduleTimer() {
  timer_.reset();
  if (!autoSync_) return;
  timer_ = options_.startTicker(options_.config.scheduleTick, Repeat::Yes, [this] { scheduleTick(); });
}

void BarModel::scheduleTick() {
  if (!autoSync_ || paused_ || state_.isSyncing()) return;
  // Counted from the start of the last attempt, whatever started it and however it ended:
  // a failing sync is retried every interval, not every tick.
  if (sync::AutoSync::isDue(lastSyncAttemptAt_, options_.clock(), options_.config.scheduleInterval)) syncNow();
}

void BarModel::configureWatcher() {
  watcher_.reset();
  liveTimer_.reset();
  watchedRoots_.clear();
  announce(&BarModel::liveSyncStatusChanged);
  if (!liveSync_) return;  // the debouncer keeps what it holds
  startWatcher();
  liveTimer_ = options_.startTicker(options_.config.flushTick, Repeat::Yes, [this] {
    watchNewRoots();
    flushQuietFiles();
  });
}

void BarModel::startWatcher() {
  watcher_ = std::make_unique<sync::SessionWatcher>();
  connect(watcher_.get(), &sync::SessionWatcher::changed, this, &BarModel::transcriptChanged);
  connect(watcher_.get(), &sync::SessionWatcher::ready, this, &BarModel::liveSyncReady);
  connect(watcher_.get(), &sync::SessionWatcher::fullSyncNeeded, this, [this] {
    // Changes went unseen: only a full sync is sure to catch up.
    if (paused_) {
      fullSyncOwed_ = true;
    } else {
      syncNow();
    }
  });
  watchedRoots_ = watcher_->start(sync::SessionWatcher::defaultRoots(options_.home), options_.config.watcherLatency);
  announce(&BarModel::liveSyncStatusChanged);
}

// A transcript folder made after live sync started (the agent's first run) is watched from
// the next tick on.
void BarModel::watchNewRoots() {
  if (!liveSync_) return;
  for (const QString& root : sync::SessionWatcher::defaultRoots(options_.home)) {
    if (!watchedRoots_.contains(root) && QFileInfo(root).isDir()) {
      startWatcher();
      return;
    }
  }
}

void BarModel::transcriptChanged(const QString& path) {
  debouncer_.touch(path, options_.clock());
  setPendingFiles(static_cast<int>(debouncer_.pending.size()));
}

void BarModel::flushQuietFiles() {
  if (paused_) return;
  const QStringList due = debouncer_.takeDue(options_.clock());
  setPendingFiles(static_cast<int>(debouncer_.pending.size()));
  // Only what the program takes for --session: a deleted or foreign file is dropped for good,
  // a subagent's transcript stands for its session's file.
  const sync::TranscriptRoots roots = transcriptRoots(options_.home);
  QStringList files;
  for (const QString& path : due) {
    const auto file = sync::IdleDebouncer::sessionFile(path, roots);
    if (file && !files.contains(*file)) files << *file;
  }
  if (!files.isEmpty()) syncNow(files);
}

void BarModel::setPendingFiles(int count) {
  if (pendingFiles_ == count) return;
  pendingFiles_ = count;
  announce(&BarModel::liveSyncStatusChanged);
}

}  // namespace velmora::kit::sync_control
