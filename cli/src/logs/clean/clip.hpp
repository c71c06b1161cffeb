#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::logs::clean {

// Shortens `text` to about `budget` bytes, keeping its head and tail around a marker
// line that counts the bytes left out. A secret the head's end or the tail's start would
// cut through is left out whole. Text within the budget comes back unchanged.
std::string clip(std::string_view text, std::uint64_t budget);

}  // namespace velmora::logs::clean
