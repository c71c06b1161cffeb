#pragma once

#include <string_view>
#include <vector>

namespace velmora {

// `text` split at "\n", each line without a "\r" before it; a text without a newline is
// one line, and one ending in "\n" ends with an empty line.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace velmora
