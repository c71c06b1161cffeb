#pragma once

#include <QFile>
#include <QString>

#include <expected>
#include <memory>

namespace velmora::kit::files {

// The file opened for reading only when it is a regular file: opened without blocking
// (a FIFO never stalls the caller) and checked on the open descriptor, so a swap
// between check and open cannot slip a FIFO or device in. The error names the path.
std::expected<std::unique_ptr<QFile>, QString> openRegularFile(const QString& path);

}  // namespace velmora::kit::files
