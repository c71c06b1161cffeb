#include "knowledge/write_export.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace velmora {
namespace {

std::string os_error(int code) { return std::strerror(code); }

// With --force, a target that is a symbolic link to a file keeps pointing there: the
// new archive replaces the file it names.
std::string resolved_target(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
  char resolved[PATH_MAX];
  if (::realpath(target.c_str(), resolved) == nullptr) return target;
  return resolved;
}

// Writes every byte to a fresh `.part`; a symbolic link already sitting there is not followed.
Result<> write_part(const std::string& part, std::string_view bytes) {
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return err(fmt::format("could not write {}: {}", part, os_error(errno)));
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      ::close(fd);
      return err(fmt::format("could not write {}: {}", part, os_error(code)));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // The descriptor is closed whether or not the flush to disk worked.
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  const int closed = ::close(fd) == 0 ? 0 : errno;
  if (const int code = synced != 0 ? synced : closed; code != 0) {
    return err(fmt::format("could not write {}: {}", part, os_error(code)));
  }
  return {};
}

// Renames without replacing: a file that appeared at the target since the check stays.
int rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without that flag: a hard link fails when the target exists.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

Result<> write_export(const std::string& given_target, std::string_view bytes, bool force) {
  struct stat st {};
  if (!force && ::stat(given_target.c_str(), &st) == 0) {
    return err(fmt::format("{} already exists — pass --force to overwrite", given_target));
  }
  const std::string target = force ? resolved_target(given_target) : given_target;
  const std::string part = target + ".part";
  if (auto written = write_part(part, bytes); !written) return written;

  const int code = force ? (::rename(part.c_str(), target.c_str()) == 0 ? 0 : errno) : rename_no_replace(part, target);
  if (code != 0) {
    ::unlink(part.c_str());
    return err(fmt::format("could not write {}: {}", given_target, os_error(code)));
  }
  return {};
}

}  // namespace velmora
