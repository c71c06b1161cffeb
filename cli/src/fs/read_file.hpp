#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <velmora_proc/unique_fd.hpp>

namespace velmora::fs {

// The whole content of a regular file. A FIFO, device or folder is refused without
// being read (EINVAL, or EISDIR for a folder), so a reader never blocks on one. The text
// gets room for `spare` more bytes, for readers that need padding after the content.
std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path, std::size_t spare = 0);

// A regular file opened for reading, with its size when it was opened.
struct OpenedFile {
  proc::UniqueFd fd;
  std::uint64_t size = 0;
};

// The regular file at the folders `below` under `root`, each opened relative to the one
// before it without following a symbolic link (ELOOP, or ENOTDIR for a folder), so what
// is read is inside `root` whatever was swapped in since the folder was listed. `root`
// itself is opened as given. Anything but a regular file is refused as by `read_file`.
std::expected<OpenedFile, std::error_code> open_below(const std::filesystem::path& root,
                                                      const std::vector<std::filesystem::path>& below);

// The whole content of an opened file, from its current position.
std::expected<std::string, std::error_code> read_opened(const OpenedFile& file, std::size_t spare = 0);

}  // namespace velmora::fs
