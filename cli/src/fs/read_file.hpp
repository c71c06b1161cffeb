#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace velmora::fs {

// The whole content of a regular file. A FIFO, device or folder is refused without
// being read (EINVAL, or EISDIR for a folder), so a reader never blocks on one.
std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path);

}  // namespace velmora::fs
