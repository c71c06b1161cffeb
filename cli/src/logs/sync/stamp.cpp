/*
 * Reads a file's size and modification time with stat, so a symbolic link gives its target's
 * values.
 */
#include "logs/sync/stamp.hpp"

#include <sys/stat.h>

namespace velmora::logs {

std::optional<FileStamp> stamp_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // A negative value would wrap to a huge one in the unsigned casts below.
  if (info.st_size < 0 || info.st_mtim.tv_sec < 0 || info.st_mtim.tv_nsec < 0) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(info.st_size), static_cast<std::uint64_t>(info.st_mtim.tv_sec),
                   static_cast<std::uint32_t>(info.st_mtim.tv_nsec)};
}

}  // namespace velmora::logs
