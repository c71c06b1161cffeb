#pragma once

#include <filesystem>
#include <string>

namespace velmora::fs {

// A path as display text: its bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace velmora::fs
