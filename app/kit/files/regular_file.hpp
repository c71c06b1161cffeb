#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <expected>
#include <memory>

namespace velmora::kit::files {

// The file opened for reading only when it is a regular file: opened without blocking
// (a FIFO never stalls the caller) and checked on the open descriptor, so a swap
// between check and open cannot slip a FIFO or device in. The error names the path.
std::expected<std::unique_ptr<QFile>, QString> openRegularFile(const QString& path);

// Why a file was not read by readRegularFile.
struct FileRefusal {
  enum class Kind { Missing, Folder, NotRegular, TooLarge, Unreadable };
  Kind kind = Kind::Missing;
  qint64 size = 0;  // TooLarge: how large the file is (at least)
  QString reason;   // Unreadable: the system's words
};

// The whole file, read once from the descriptor that was checked: a regular file of at
// most `maxBytes`, opened without blocking. Past `maxBytes` nothing is kept, however large
// the file is or grows while it is read.
std::expected<QByteArray, FileRefusal> readRegularFile(const QString& path, qint64 maxBytes);

// "1,048,606 bytes, over the 1,048,576-byte limit (1 MiB)", in the user's locale.
QString sizeOverLimit(qint64 size, qint64 limit);

// Why the file was not read, to follow its name: "is a folder", "is not a regular file",
// "is 1,048,606 bytes, over the …", "could not be read (Permission denied)"; empty when missing.
QString refusalText(const FileRefusal& refusal, qint64 maxBytes);

}  // namespace velmora::kit::files
