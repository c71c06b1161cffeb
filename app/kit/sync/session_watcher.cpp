#include "kit/sync/session_watcher.hpp"

#include <QDirIterator>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "kit/cli/path_text.hpp"

namespace velmora::kit::sync {
namespace {

constexpr std::uint32_t kFileEvents =
    IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_ATTRIB;

}  // namespace

SessionWatcher::SessionWatcher(ChangeCallback onChange, QObject* parent)
    : QObject(parent), onChange_(std::move(onChange)) {
  batch_.setSingleShot(true);
  connect(&batch_, &QTimer::timeout, this, [this] { deliver(); });
}

SessionWatcher::~SessionWatcher() { stop(); }

QStringList SessionWatcher::defaultRoots(const QString& home) {
  return {cli::joinPath(home, QStringLiteral(".claude/projects")), cli::joinPath(home, QStringLiteral(".codex/sessions"))};
}

QStringList SessionWatcher::start(const QStringList& roots, double latencySeconds) {
  stop();
  QStringList kept;
  for (const QString& root : roots) {
    if (QFileInfo::exists(root)) kept << root;
  }
  if (kept.isEmpty()) return {};
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) return {};
  latencyMs_ = static_cast<int>(latencySeconds * 1000);
  for (const QString& root : kept) watchTree(root);
  notifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
  watching_ = kept;
  return kept;
}

void SessionWatcher::stop() {
  batch_.stop();
  notifier_.reset();
  if (inotify_ >= 0) ::close(inotify_);
  inotify_ = -1;
  folders_.clear();
  watching_.clear();
  gathered_.clear();
}

void SessionWatcher::watchTree(const QString& folder) {
  const auto add = [this](const QString& path) {
    const int wd = ::inotify_add_watch(inotify_, QFile::encodeName(path).constData(),
                                       kFileEvents | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK);
    if (wd >= 0) folders_.insert(wd, path);
  };
  add(folder);
  QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString sub = it.next();
    if (!QFileInfo(sub).isSymLink()) add(sub);
  }
}

void SessionWatcher::readEvents() {
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t offset = 0; offset < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto folder = folders_.constFind(event->wd);
      if (folder == folders_.constEnd() || event->len == 0) continue;
      const QString path = cli::joinPath(*folder, QFile::decodeName(event->name));
      if (event->mask & IN_ISDIR) {
        // A new folder is watched too; folder events themselves are not reported.
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) watchTree(path);
        continue;
      }
      if (QFileInfo(path).isSymLink()) continue;
      gathered_.insert(path);
    }
  }
  if (gathered_.empty() || batch_.isActive()) return;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const qint64 sinceLast = lastDelivery_.isValid() ? lastDelivery_.msecsTo(now) : latencyMs_;
  if (sinceLast >= latencyMs_) {
    deliver();
  } else {
    batch_.start(static_cast<int>(latencyMs_ - sinceLast));
  }
}

void SessionWatcher::deliver() {
  lastDelivery_ = QDateTime::currentDateTimeUtc();
  const std::set<QString> paths = std::exchange(gathered_, {});
  for (const QString& path : paths) onChange_(path);
}

}  // namespace velmora::kit::sync
