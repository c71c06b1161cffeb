#pragma once

#include <QString>
#include <QStringList>

#include <sys/inotify.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace velmora::kit::sync {

// What a transcript folder's watch reports: its files' changes, folders coming and going
// below it, and its own move.
inline constexpr std::uint32_t watchedEvents = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                               IN_DELETE | IN_ATTRIB | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// What a walk of folders gives back: the watch each folder got, the files found (when asked
// for) and whether the system's limit on watches stopped a folder from being watched.
struct FolderWalk {
  std::vector<std::pair<int, QString>> watches;  // watch descriptor, folder
  QStringList files;
  bool limitReached = false;
};

enum class WalkOf {
  Roots,       // the transcript folders, which may be links to where they are kept; files are not listed
  NewFolders,  // folders that appeared; no link is followed, and their files are listed
};

// Watches each folder and every folder below it on the inotify instance `inotify`, each
// folder before its entries are read, so that nothing created meanwhile goes unseen. Links
// below the given folders are never followed; only regular files are listed. Values only:
// it runs on a worker and stops early once `cancelled` is set.
FolderWalk walkFolders(int inotify, const QStringList& folders, WalkOf kind, const std::atomic<bool>& cancelled);

}  // namespace velmora::kit::sync
