#include "kit/files/run_folder.hpp"

#include <QCoreApplication>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "kit/files/log.hpp"
#include "velmora_proc/unique_fd.hpp"

namespace velmora::kit::files {
namespace {

constexpr char kMark[] = ".run-lock";
constexpr char kNewMark[] = ".run-lock.new";

QString runFolderPrefix() {
  const QString name = QCoreApplication::applicationName();
  return (name.isEmpty() ? QStringLiteral("Velmora") : name) + u'-';
}

// The mark, locked: made under another name and renamed once locked, so that a mark another
// run finds is never one a starting run has yet to lock.
int lockedMark(const QString& folder) {
  const proc::UniqueFd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir) return -1;
  const int mark = ::openat(dir.get(), kNewMark, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (mark < 0) return -1;
  if (::flock(mark, LOCK_EX | LOCK_NB) != 0 || ::renameat(dir.get(), kNewMark, dir.get(), kMark) != 0) {
    ::unlinkat(dir.get(), kNewMark, 0);
    ::close(mark);
    return -1;
  }
  return mark;
}

bool isOurs(const struct stat& status) { return status.st_uid == ::geteuid(); }

// The folder `name` in `parent` is a run folder of this user whose process is gone: it is
// removed while its lock is held, so no run can take it up meanwhile.
bool removeIfLeftOver(int parent, const char* name, const QString& path) {
  struct stat status {};
  if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode) || !isOurs(status)) {
    return false;
  }
  const proc::UniqueFd dir(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened {};
  if (dir.get() < 0 || ::fstat(dir.get(), &opened) != 0 || opened.st_ino != status.st_ino || !isOurs(opened)) {
    return false;
  }
  const proc::UniqueFd mark(::openat(dir.get(), kMark, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat marked {};
  if (mark.get() < 0 || ::fstat(mark.get(), &marked) != 0 || !S_ISREG(marked.st_mode) || !isOurs(marked)) {
    return false;
  }
  if (::flock(mark.get(), LOCK_EX | LOCK_NB) != 0) return false;  // its run is alive
  if (!QDir(path).removeRecursively()) {
    qCWarning(lcFiles, "the folder %s of a run that has ended could not be removed", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

RunFolder::RunFolder(const QString& parent) : folder_(QDir(parent).filePath(runFolderPrefix() + QStringLiteral("XXXXXX"))) {
  if (folder_.isValid()) mark_ = lockedMark(folder_.path());
}

RunFolder::~RunFolder() {
  // Gone before the lock is let go: no other run ever removes a folder this one still holds.
  folder_.remove();
  if (mark_ >= 0) ::close(mark_);
}

int removeLeftOverRunFolders(const QString& parent) {
  const QByteArray prefix = QFile::encodeName(runFolderPrefix());
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(QFile::encodeName(parent).constData()), ::closedir);
  if (!listing) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    const QByteArray name(entry->d_name);
    if (!name.startsWith(prefix) || name.size() == prefix.size()) continue;
    if (removeIfLeftOver(::dirfd(listing.get()), entry->d_name, QDir(parent).filePath(QFile::decodeName(name)))) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace velmora::kit::files
