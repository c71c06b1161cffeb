#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace velmora::kit::files {

// Writes the bytes to a temporary file beside `path`, flushes it and renames it over
// the target, creating missing folders first; readers see the old file or the new one.
// A symbolic link at `path` keeps pointing where it did: its target is replaced.
std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& bytes);

}  // namespace velmora::kit::files
