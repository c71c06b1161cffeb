#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>

class QSocketNotifier;

namespace velmora::kit::sync {

// Watches the agents' transcript folders (recursively, through inotify) and reports each
// changed file. The first change after a quiet spell is reported at once; later ones are
// gathered and reported together once per latency. Runs on the thread that owns it.
class SessionWatcher : public QObject {
 public:
  using ChangeCallback = std::function<void(const QString& path)>;

  explicit SessionWatcher(ChangeCallback onChange, QObject* parent = nullptr);
  ~SessionWatcher() override;

  // ~/.claude/projects and ~/.codex/sessions.
  static QStringList defaultRoots(const QString& home);

  // The roots that exist and are now watched (none: the watcher stays stopped).
  QStringList start(const QStringList& roots, double latencySeconds);
  void stop();
  const QStringList& watching() const { return watching_; }

 private:
  void readEvents();
  void watchTree(const QString& folder);
  void deliver();

  ChangeCallback onChange_;
  int inotify_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  QHash<int, QString> folders_;  // watch descriptor → folder
  QStringList watching_;
  std::set<QString> gathered_;
  QTimer batch_;
  QDateTime lastDelivery_;
  int latencyMs_ = 0;
};

}  // namespace velmora::kit::sync
