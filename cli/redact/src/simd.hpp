#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sixteen bytes at a time for the scanners' skipping loops (SSE2 is part of every x86-64
// processor); a plain loop elsewhere.
namespace velmora_redact::simd {

#if defined(__SSE2__)
using Block = __m128i;
inline Block load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline Block eq(Block v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
// Bytes from `lo` to `hi` (unsigned).
inline Block in_range(Block v, unsigned char lo, unsigned char hi) {
  const Block shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
  return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo))), shifted);
}
inline Block either(Block a, Block b) { return _mm_or_si128(a, b); }
inline Block both(Block a, Block b) { return _mm_and_si128(a, b); }
inline Block digit(Block v) { return in_range(v, '0', '9'); }
inline Block with_bit(Block v, char bit) { return _mm_or_si128(v, _mm_set1_epi8(bit)); }
inline unsigned bits(Block mask) { return static_cast<unsigned>(_mm_movemask_epi8(mask)); }
#endif

// The first position at or after `from` whose byte is in the class, or the text's size.
// `block` gives the class of sixteen bytes as a mask, `byte` the class of one.
template <class BlockClass, class ByteClass>
std::size_t find_first(std::string_view text, std::size_t from, BlockClass block, ByteClass byte) {
  std::size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= text.size(); i += 16) {
    if (const unsigned m = bits(block(load(text.data() + i)))) return i + static_cast<std::size_t>(__builtin_ctz(m));
  }
#else
  (void)block;
#endif
  while (i < text.size() && !byte(text[i])) ++i;
  return i;
}

// The first position at or after `from` holding `c`, or the text's size.
inline std::size_t find_byte(std::string_view text, std::size_t from, char c) {
#if defined(__SSE2__)
  return find_first(text, from, [c](auto v) { return eq(v, c); }, [c](char b) { return b == c; });
#else
  return find_first(text, from, nullptr, [c](char b) { return b == c; });
#endif
}

}  // namespace velmora_redact::simd
