#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace velmora::fs {

// The whole content of a regular file. A FIFO, device or folder is refused without
// being read (EINVAL, or EISDIR for a folder), so a reader never blocks on one. The text
// gets room for `spare` more bytes, for readers that need padding after the content.
std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path, std::size_t spare = 0);

}  // namespace velmora::fs
