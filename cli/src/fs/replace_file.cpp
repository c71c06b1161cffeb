#include "fs/replace_file.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::fs {
namespace {

namespace stdfs = std::filesystem;

std::error_code last_error() { return {errno, std::system_category()}; }

// Follows symbolic links at `path` (a bounded number of hops, as the kernel does) to the
// file that must actually be replaced. A dangling link resolves to where it points.
std::error_code resolve_links(stdfs::path& path) {
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    const auto status = stdfs::symlink_status(path, ec);
    if (ec || status.type() != stdfs::file_type::symlink) return {};
    stdfs::path next = stdfs::read_symlink(path, ec);
    if (ec) return ec;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// Opens a fresh temporary file beside `target`, named after this process. Only this
// process writes that name, so one that exists is a leftover of a crashed run that had
// the same id; O_EXCL after removing it keeps us off anything created meanwhile.
int open_temporary(const stdfs::path& target, mode_t mode, stdfs::path& temporary) {
  const stdfs::path folder = target.has_parent_path() ? target.parent_path() : stdfs::path(".");
  temporary = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  ::unlink(temporary.c_str());
  return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::error_code replace_file(const stdfs::path& target, std::string_view bytes, mode_t new_mode, bool keep_mode) {
  stdfs::path destination = target;
  if (auto ec = resolve_links(destination)) return ec;

  struct stat existing {};
  const bool exists = ::stat(destination.c_str(), &existing) == 0;

  stdfs::path temporary;
  const int fd = open_temporary(destination, new_mode, temporary);
  if (fd < 0) return last_error();

  std::error_code failure;
  if (keep_mode && exists && ::fchmod(fd, existing.st_mode & 07777) != 0) failure = last_error();
  if (!failure && !write_all(fd, bytes)) failure = last_error();
  if (!failure && ::fsync(fd) != 0) failure = last_error();
  if (::close(fd) != 0 && !failure) failure = last_error();
  if (!failure && ::rename(temporary.c_str(), destination.c_str()) != 0) failure = last_error();
  if (failure) {
    ::unlink(temporary.c_str());
    return failure;
  }

  // Make the rename itself durable; a folder that cannot be synced changes nothing above.
  const stdfs::path folder = destination.has_parent_path() ? destination.parent_path() : ".";
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace velmora::fs
