/*
 * Formats counts and columns for text reports, measuring width in characters instead of bytes.
 */
#include "text/layout.hpp"

#include "text/utf8.hpp"

namespace velmora {

std::string grouped(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // With 7 digits a comma goes in before indexes 1 and 4, where 6 and 3 digits remain.
    if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string plural(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::string(n == 1 ? one : many);
}

std::string pad_end(std::string_view text, std::size_t width) {
  std::string out(text);
  // Only the count uses the repaired text; out keeps the original bytes.
  for (std::size_t chars = utf8::count_scalars(utf8::lossy(text)); chars < width; ++chars) out.push_back(' ');
  return out;
}

}  // namespace velmora
