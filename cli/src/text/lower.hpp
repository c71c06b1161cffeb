#pragma once

#include <string>
#include <string_view>

namespace velmora::utf8 {

// Unicode lower case of valid UTF-8 text: each character's lower-case mapping, with the
// full mappings that differ from the one-character ones (İ becomes "i̇", a word-final Σ
// becomes ς). Invalid sequences become U+FFFD.
std::string lower(std::string_view text);

}  // namespace velmora::utf8
