#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <set>

class QSocketNotifier;
template <typename T>
class QFutureWatcher;

namespace velmora::kit::sync {

struct FolderWalk;

// Watches the agents' transcript folders (recursively, through inotify) and reports each
// changed file through `changed`. The first change after a quiet spell is reported at once;
// later ones are gathered and reported together once per latency. Folders are walked on a
// worker; the watcher itself lives on the thread that owns it.
class SessionWatcher : public QObject {
  Q_OBJECT

 public:
  explicit SessionWatcher(QObject* parent = nullptr);
  ~SessionWatcher() override;

  // ~/.claude/projects and ~/.codex/sessions.
  static QStringList defaultRoots(const QString& home);

  // The roots that exist and are being watched (none: the watcher stays stopped). Their
  // folders are walked on a worker; `ready` follows once every one of them is watched.
  QStringList start(const QStringList& roots, double latencySeconds);
  void stop();
  const QStringList& watching() const { return watching_; }

 signals:
  void changed(const QString& path);
  // Every folder under the roots is watched (after start).
  void ready();
  // Changes may have gone unseen (the event queue overflowed, or the system's limit on
  // watches left a folder unwatched): only a full sync is sure to catch up.
  void fullSyncNeeded();

 private:
  void readEvents();
  void forget(const QString& folder);
  void walk(const QStringList& folders, bool roots);
  void walked(const FolderWalk& result, bool roots);
  void schedule();
  void deliver();
  void emitLater(void (SessionWatcher::*signal)());

  int inotify_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  QHash<int, QString> folders_;  // watch descriptor → folder
  QStringList watching_;
  std::set<QString> gathered_;
  QTimer batch_;
  QElapsedTimer sinceDelivery_;  // monotonic: a change of the wall clock moves no delay
  int latencyMs_ = 0;
  quint64 generation_ = 0;  // one per start, so a walk of an earlier start is dropped

  // At most one walk at a time; events wait in the kernel's queue meanwhile.
  std::shared_ptr<std::atomic<bool>> walkCancelled_;
  std::unique_ptr<QFutureWatcher<FolderWalk>> walking_;
  QThreadPool walker_;  // last: its destructor waits for a (cancelled) walk
};

}  // namespace velmora::kit::sync
