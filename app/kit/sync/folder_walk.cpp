/*
 * Walks folder trees with a stack instead of recursion, adding an inotify watch to each folder
 * before listing it. Subfolders found go back on the stack until it is empty or the walk is
 * cancelled. A folder that fails at some step is skipped and the rest go on.
 */
#include "kit/sync/folder_walk.hpp"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

namespace velmora::kit::sync {
namespace {

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The entry's type without following a link.
unsigned char typeOf(DIR* dir, const dirent& entry) {
  // Some file systems report no type in the entry, so only those cost an extra fstatat.
  if (entry.d_type != DT_UNKNOWN) return entry.d_type;
  struct stat info {};
  if (::fstatat(::dirfd(dir), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  if (S_ISDIR(info.st_mode)) return DT_DIR;
  if (S_ISREG(info.st_mode)) return DT_REG;
  return DT_UNKNOWN;
}

}  // namespace

FolderWalk walkFolders(int inotify, const QStringList& folders, WalkOf kind, const std::atomic<bool>& cancelled) {
  struct Folder {
    QByteArray path;
    bool mayBeLink;
  };
  std::vector<Folder> pending;
  for (const QString& folder : folders) pending.push_back({QFile::encodeName(folder), kind == WalkOf::Roots});
  FolderWalk walk;
  while (!pending.empty() && !cancelled.load(std::memory_order_relaxed)) {
    Folder folder = std::move(pending.back());
    pending.pop_back();
    const int wd = ::inotify_add_watch(inotify, folder.path.constData(),
                                       watchedEvents | (folder.mayBeLink ? 0 : IN_DONT_FOLLOW));
    if (wd < 0) {
      // Other errors, such as a folder deleted since it was queued, do not set the flag.
      if (errno == ENOSPC) walk.limitReached = true;
      continue;
    }
    walk.watches.emplace_back(wd, QFile::decodeName(folder.path));
    const int fd = ::open(folder.path.constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.mayBeLink ? 0 : O_NOFOLLOW));
    // The watch added above stays in the result even when the folder cannot be opened.
    if (fd < 0) continue;
    const std::unique_ptr<DIR, CloseDir> dir(::fdopendir(fd));
    // fdopendir takes over the descriptor only when it succeeds; after that closedir closes it.
    if (!dir) {
      ::close(fd);
      continue;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      const unsigned char type = typeOf(dir.get(), *entry);
      if (type == DT_DIR) {
        // Only a given root may be a link, so everything below it is opened with O_NOFOLLOW.
        pending.push_back({folder.path + '/' + entry->d_name, false});
      } else if (type == DT_REG && kind == WalkOf::NewFolders) {
        walk.files << QFile::decodeName(folder.path + '/' + entry->d_name);
      }
    }
  }
  return walk;
}

}  // namespace velmora::kit::sync
