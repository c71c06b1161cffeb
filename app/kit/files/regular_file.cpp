/*
 * Opens and reads files only once they prove to be regular. Both ways in share one opening helper
 * and judge the descriptor with fstat, so what was checked is also what gets read. One returns a
 * QFile that owns the descriptor; the other reads everything and answers with bytes or a refusal,
 * which the text functions at the end turn into words for a message.
 */
#include "kit/files/regular_file.hpp"

#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora::kit::files {
namespace {

int openWithoutBlocking(const QString& path) {
  // O_NOCTTY keeps a terminal at this path from becoming the process's controlling one, and
  // O_CLOEXEC keeps the descriptor out of programs started later.
  return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Closes the descriptor on every way out.
struct OwnedDescriptor {
  int fd;
  ~OwnedDescriptor() {
    // A failed open leaves -1 here, which must not be closed.
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::expected<std::unique_ptr<QFile>, QString> openRegularFile(const QString& path) {
  const int fd = openWithoutBlocking(path);
  // Both texts go in with one arg call, so a "%2" inside the path is not replaced.
  if (fd < 0) return std::unexpected(QStringLiteral("could not open %1: %2").arg(path, systemReason(errno)));
  struct stat status{};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return std::unexpected(QStringLiteral("%1 is not a regular file").arg(path));
  }
  auto file = std::make_unique<QFile>();
  // With AutoCloseHandle the QFile closes the descriptor, but only after this open succeeds; until
  // then each failure has to close it by hand.
  if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::unexpected(QStringLiteral("could not open %1").arg(path));
  }
  return file;
}

std::expected<QByteArray, FileRefusal> readRegularFile(const QString& path, qint64 maxBytes) {
  using Kind = FileRefusal::Kind;
  // A pipe or device already in place is not even opened: opening a pipe would let a writer
  // waiting on it go on. One swapped in after this look is opened but never read.
  struct stat seen{};
  // A failed stat is passed over, so that the open below reports the reason; a folder goes on as
  // well, to get its own kind of refusal.
  if (::stat(QFile::encodeName(path).constData(), &seen) == 0 && !S_ISREG(seen.st_mode) && !S_ISDIR(seen.st_mode)) {
    return std::unexpected(FileRefusal{Kind::NotRegular});
  }
  const OwnedDescriptor file{openWithoutBlocking(path)};
  if (file.fd < 0) {
    if (errno == ENOENT) return std::unexpected(FileRefusal{Kind::Missing});
    return std::unexpected(FileRefusal{Kind::Unreadable, 0, systemReason(errno)});
  }
  struct stat status{};
  if (::fstat(file.fd, &status) != 0) return std::unexpected(FileRefusal{Kind::Unreadable, 0, systemReason(errno)});
  if (S_ISDIR(status.st_mode)) return std::unexpected(FileRefusal{Kind::Folder});
  if (!S_ISREG(status.st_mode)) return std::unexpected(FileRefusal{Kind::NotRegular});
  // Refused before a buffer is allocated. A file of exactly `maxBytes` passes.
  if (status.st_size > maxBytes) return std::unexpected(FileRefusal{Kind::TooLarge, status.st_size});
  // One byte past the limit tells a file that grew since fstat from one that fits.
  QByteArray bytes(std::max<qint64>(status.st_size, 0) + 1, Qt::Uninitialized);
  qint64 filled = 0;
  // A read may return fewer bytes than asked for, so only a result of 0 counts as the end.
  while (true) {
    // The buffer fills up only when the file is longer than fstat said. With 100 bytes reported
    // and a limit of 1024 it starts at 101 and then grows to 1025, the smaller of 1025 and 4298; a
    // 1025th byte ends in TooLarge.
    if (filled == bytes.size()) {
      if (filled > maxBytes) return std::unexpected(FileRefusal{Kind::TooLarge, filled});
      bytes.resize(std::min<qint64>(maxBytes + 1, filled * 2 + 4096));
    }
    const ssize_t got = ::read(file.fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
    // A signal interrupted the read before any data came, so it is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(FileRefusal{Kind::Unreadable, 0, systemReason(errno)});
    if (got == 0) break;
    filled += got;
  }
  if (filled > maxBytes) return std::unexpected(FileRefusal{Kind::TooLarge, filled});
  // Drops the tail that was allocated but never filled.
  bytes.truncate(filled);
  return bytes;
}

QString sizeOverLimit(qint64 size, qint64 limit) {
  const QLocale locale;
  return QStringLiteral("%1 bytes, over the %2-byte limit (%3)")
      .arg(locale.toString(size), locale.toString(limit), locale.formattedDataSize(limit, 0, QLocale::DataSizeIecFormat));
}

// Each text continues a sentence that begins with the file's name, as in "it is a folder".
QString refusalText(const FileRefusal& refusal, qint64 maxBytes) {
  switch (refusal.kind) {
    case FileRefusal::Kind::Missing:
      return {};
    case FileRefusal::Kind::Folder:
      return QStringLiteral("is a folder");
    case FileRefusal::Kind::NotRegular:
      return QStringLiteral("is not a regular file");
    case FileRefusal::Kind::TooLarge:
      return QStringLiteral("is ") + sizeOverLimit(refusal.size, maxBytes);
    case FileRefusal::Kind::Unreadable:
      return QStringLiteral("could not be read (%1)").arg(refusal.reason);
  }
  // The switch has no default, so a compiler can warn when a new kind is not handled.
  return {};
}

}  // namespace velmora::kit::files
