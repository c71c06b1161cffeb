#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "error.hpp"

namespace velmora::view {

inline constexpr std::size_t kRunTokenBytes = 32;

// The 64 lower-case hexadecimal digits of `bytes`, two per byte.
std::string new_run_token(std::span<const std::uint8_t, kRunTokenBytes> bytes);

// A run token from 32 bytes of /dev/urandom.
Result<std::string> read_run_token();

// Whether two texts are equal, in a time that depends only on their lengths.
bool same_token(std::string_view a, std::string_view b);

}  // namespace velmora::view
