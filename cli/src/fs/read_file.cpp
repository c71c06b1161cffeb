/*
 * Opens regular files and reads them whole. The type is checked on the open descriptor and not on
 * the path, so the file that was checked is the one that gets read. Both ways of opening end in
 * `regular`, which takes over the descriptor and records the size for read_opened.
 */
#include "fs/read_file.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::fs {
namespace {

std::unexpected<std::error_code> os_error(int code) { return std::unexpected(std::error_code(code, std::system_category())); }

// O_NONBLOCK keeps open() from waiting for a writer on a FIFO; it is refused below.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

std::expected<OpenedFile, std::error_code> regular(proc::UniqueFd fd) {
  // Relies on errno from the caller's open, so callers pass the new descriptor straight in.
  if (!fd) return os_error(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return os_error(errno);
  if (!S_ISREG(info.st_mode)) return os_error(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  return OpenedFile{std::move(fd), static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path, std::size_t spare) {
  auto file = regular(proc::UniqueFd(::open(path.c_str(), kReadFlags)));
  if (!file) return std::unexpected(file.error());
  return read_opened(*file, spare);
}

std::expected<OpenedFile, std::error_code> open_below(const std::filesystem::path& root,
                                                      const std::vector<std::filesystem::path>& below) {
  // below.back() needs at least one component.
  if (below.empty()) return os_error(EINVAL);
  proc::UniqueFd folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return os_error(errno);
  // Stops before the last component, which is the file: for a, b, c.md it opens a and b.
  for (std::size_t i = 0; i + 1 < below.size(); ++i) {
    proc::UniqueFd next(::openat(folder.get(), below[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next) return os_error(errno);
    folder = std::move(next);
  }
  return regular(proc::UniqueFd(::openat(folder.get(), below.back().c_str(), kReadFlags | O_NOFOLLOW)));
}

std::expected<std::string, std::error_code> read_opened(const OpenedFile& file, std::size_t spare) {
  std::string bytes;
  // The size only guides the reservation; reading goes on to end of file, even if the file has
  // grown since.
  bytes.reserve(static_cast<std::size_t>(file.size) + spare);
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace velmora::fs
