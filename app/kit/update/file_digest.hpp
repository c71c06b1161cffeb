#pragma once

#include <QString>

#include <expected>

namespace velmora::kit::update {

// The file's SHA-256 as 64 lower-case hexadecimal digits, read in 1 MiB pieces so a
// payload of any size is never held whole. Fails when the file cannot be opened or read.
std::expected<QString, QString> sha256(const QString& filePath);

// The same of an open descriptor, read from where it stands to its end.
std::expected<QString, QString> sha256OfDescriptor(int fd);

}  // namespace velmora::kit::update
