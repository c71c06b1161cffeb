#include "utf8_check.hpp"

#include <cstdint>
#include <cstring>

#include "simd.hpp"

namespace velmora_redact {
namespace {

// Bytes a sequence with lead byte `b` needs after it, or -1 when `b` cannot lead.
int trailing_count(unsigned char b) {
  if (b < 0xC2) return -1;  // continuation bytes and overlong two-byte leads
  if (b < 0xE0) return 1;
  if (b < 0xF0) return 2;
  if (b < 0xF5) return 3;
  return -1;
}

// The allowed range of the first continuation byte, which rules out overlong forms,
// surrogates and values above U+10FFFF.
bool first_trailer_ok(unsigned char lead, unsigned char b) {
  switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return (b & 0xC0) == 0x80;
  }
}

}  // namespace

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Most text is ASCII: thirty-two bytes at a time, then eight.
#if defined(__SSE2__)
    if (i + 32 <= n) {
      const simd::Block any_high = simd::either(simd::load(text.data() + i), simd::load(text.data() + i + 16));
      if (simd::bits(any_high) == 0) {
        i += 32;
        continue;
      }
    }
#endif
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const int more = trailing_count(lead);
    if (more < 0 || i + static_cast<std::size_t>(more) >= n) return i;
    if (!first_trailer_ok(lead, p[i + 1])) return i;
    for (int k = 2; k <= more; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return i;
    }
    i += static_cast<std::size_t>(more) + 1;
  }
  return std::nullopt;
}

}  // namespace velmora_redact
