#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <expected>
#include <optional>

namespace velmora::kit::files {

// Writes the bytes to a temporary file beside `path`, flushes it and renames it over
// the target, creating missing folders first; readers see the old file or the new one.
// A symbolic link at `path` keeps pointing where it did: its target is replaced. With
// `permissions` the file has those from its first byte on; else a new file gets the
// usual ones and a replaced file keeps its own.
std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& bytes,
                                             std::optional<QFileDevice::Permissions> permissions = std::nullopt);

}  // namespace velmora::kit::files
