#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/types.h>

namespace velmora::fs {

// Replaces the content of `target` with `bytes` through a temporary file in the same
// folder that is flushed and renamed over it, so that a reader sees the old or the new
// content and never a partly written file, and a failed write leaves the old file as it
// was. When `target` is a symbolic link, the file it points to is replaced and the link
// stays. An existing file keeps its permission bits unless `keep_mode` is false; the new
// content otherwise gets `new_mode` less the process's file-creation mask. Returns the
// operating system's error on failure.
std::error_code replace_file(const std::filesystem::path& target, std::string_view bytes,
                             mode_t new_mode = 0666, bool keep_mode = true);

// Writes all of `bytes` to `fd`, resuming after interruptions; false with errno set on failure.
bool write_all(int fd, std::string_view bytes);

}  // namespace velmora::fs
