#include "knowledge/write_export.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <expected>

#include "fs/replace_file.hpp"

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

struct Part {
  std::string path;
  int fd = -1;
};

std::uint64_t random_word() {
  std::uint64_t word = 0;
  if (::getrandom(&word, sizeof word, 0) != static_cast<ssize_t>(sizeof word)) word ^= static_cast<std::uint64_t>(::getpid());
  return word;
}

// Creates the temporary file, never opening one that is already there (a leftover, or a
// file or link someone else put in a shared folder, who would then own the archive):
// "<target>.part", or when that name is taken a fresh "<target>.<random>.part".
std::expected<Part, CliError> create_part(const std::string& target) {
  std::string path = target + ".part";
  for (int attempt = 0;; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return Part{path, fd};
    if (errno != EEXIST || attempt == 16) return err(fmt::format("could not write {}: {}", path, os_error(errno)));
    path = fmt::format("{}.{:016x}.part", target, random_word());
  }
}

// Writes every byte to the fresh part and closes it.
Result<> write_part(const Part& part, std::string_view bytes) {
  if (!fs::write_all(part.fd, bytes)) {
    const int code = errno;
    ::close(part.fd);
    return err(fmt::format("could not write {}: {}", part.path, os_error(code)));
  }
  // The descriptor is closed whether or not the flush to disk worked.
  const int synced = ::fsync(part.fd) == 0 ? 0 : errno;
  const int closed = ::close(part.fd) == 0 ? 0 : errno;
  if (const int code = synced != 0 ? synced : closed; code != 0) {
    return err(fmt::format("could not write {}: {}", part.path, os_error(code)));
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
  auto part = create_part(target);
  if (!part) return std::unexpected(part.error());
  if (auto written = write_part(*part, bytes); !written) {
    ::unlink(part->path.c_str());
    return written;
  }

  const std::string& from = part->path;
  const int code = force ? (::rename(from.c_str(), target.c_str()) == 0 ? 0 : errno) : rename_no_replace(from, target);
  if (code != 0) {
    ::unlink(from.c_str());
    return err(fmt::format("could not write {}: {}", given_target, os_error(code)));
  }
  return {};
}

}  // namespace velmora
