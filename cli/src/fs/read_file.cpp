#include "fs/read_file.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::fs {
namespace {

std::unexpected<std::error_code> os_error(int code) { return std::unexpected(std::error_code(code, std::system_category())); }

}  // namespace

std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path, std::size_t spare) {
  // O_NONBLOCK keeps open() from waiting for a writer on a FIFO; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return os_error(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int code = errno;
    ::close(fd);
    return os_error(code);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return os_error(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size) + spare);
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      return os_error(code);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace velmora::fs
