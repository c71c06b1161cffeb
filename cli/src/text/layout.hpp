#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Helpers of the aligned text reports.
namespace velmora {

// "1,234,567": decimal digits with a comma between groups of three.
std::string grouped(std::uint64_t n);

// `one` when n is 1, else `many`.
std::string plural(std::uint64_t n, std::string_view one, std::string_view many);

// `text` followed by blanks up to `width` Unicode characters; unchanged when it is that long.
std::string pad_end(std::string_view text, std::size_t width);

}  // namespace velmora
