#include <algorithm>

#include "ascii.hpp"
#include "scan.hpp"
#include "simd.hpp"

namespace velmora_redact::patterns {
namespace {

constexpr std::size_t kMinRun = 32;
constexpr std::size_t kMaxRun = 512;
constexpr std::size_t kBlock = 16;

constexpr ascii::ByteSet kToken = ascii::byte_set([](char c) { return ascii::is_alnum(c) || c == '+' || c == '/' || c == '_'; });

#if defined(__SSE2__)
unsigned token_bits(const char* p) {
  const simd::Block v = simd::load(p);
  const simd::Block letter = simd::in_range(simd::with_bit(v, 0x20), 'a', 'z');
  const simd::Block digit_or_slash = simd::in_range(v, '/', '9');
  return simd::bits(simd::either(simd::either(letter, digit_or_slash), simd::either(simd::eq(v, '+'), simd::eq(v, '_'))));
}
#endif

// Start of the first block of sixteen token characters at a multiple of 16 at or after
// `from`, or npos. Every run of 32 or more holds such a block.
std::size_t next_full_block(std::string_view text, std::size_t from) {
  for (std::size_t i = (from + kBlock - 1) / kBlock * kBlock; i + kBlock <= text.size(); i += kBlock) {
#if defined(__SSE2__)
    if (token_bits(text.data() + i) == 0xFFFF) return i;
#else
    if (std::all_of(text.data() + i, text.data() + i + kBlock, kToken)) return i;
#endif
  }
  return std::string_view::npos;
}

}  // namespace

// Runs of token characters: each match is as long as possible up to 512, and the next
// search resumes where it ended, so a long run splits into consecutive matches.
std::optional<Match> scan_entropy(std::string_view text, std::size_t from) {
  std::size_t pos = from;
  while (true) {
    const std::size_t block = next_full_block(text, pos);
    if (block == std::string_view::npos) return std::nullopt;
    std::size_t start = block;
    while (start > pos && kToken(text[start - 1])) --start;
    const std::size_t limit = std::min(text.size(), start + kMaxRun);
    std::size_t end = block + kBlock;
    while (end < limit && kToken(text[end])) ++end;
    if (end - start >= kMinRun) return Match{start, end};
    pos = end;
  }
}

}  // namespace velmora_redact::patterns
