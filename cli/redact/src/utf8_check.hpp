#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmora_redact {

// Offset of the first byte that does not start a well-formed UTF-8 sequence (no overlong
// forms, surrogates or values above U+10FFFF), or nothing when all of `text` is UTF-8.
// The library checks once per call so that the matcher can skip its own checks.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

}  // namespace velmora_redact
