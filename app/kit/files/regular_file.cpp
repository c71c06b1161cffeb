#include "kit/files/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::kit::files {

std::expected<std::unique_ptr<QFile>, QString> openRegularFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return std::unexpected(QStringLiteral("could not open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  }
  struct stat status{};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return std::unexpected(QStringLiteral("%1 is not a regular file").arg(path));
  }
  auto file = std::make_unique<QFile>();
  if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::unexpected(QStringLiteral("could not open %1").arg(path));
  }
  return file;
}

}  // namespace velmora::kit::files
