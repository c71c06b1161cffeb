/*
 * Finds which detector rows have one of their literals in a text, so that the others need not run.
 * add() records each literal's first three bytes in a set of pairs, a set of hashed starts and six
 * nibble tables, and the whole literal in a slot. The scans only read these, so literals go in
 * first. A position passes the cheap filters before any literal is compared, and only a full
 * comparison sets a row's bit. The filters may admit a wrong position but never drop a right one,
 * so every scan width returns the same rows.
 */
#include "literal.hpp"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmora_redact {
namespace {

// Both sets hold one bit for each 16-bit value, 1024 words of 64 bits, so no index taken from text
// can fall outside them.
constexpr std::size_t kStarts = 1 << 16;
constexpr std::size_t kPairs = 1 << 16;

// The first three bytes of a literal, hashed to 16 bits: few ordinary three-byte sequences
// share a hash with a literal, so the text is rarely compared with one.
std::uint16_t hash_start(std::uint32_t three_bytes) {
  // The product wraps at 32 bits and its upper half is kept. Different starts can share a hash,
  // which costs a comparison but never yields a false witness.
  return static_cast<std::uint16_t>((three_bytes * 0x9E3779B1u) >> 16);
}

// The first byte lands lowest: "sk-" gives 0x2D6B73. Going through unsigned char keeps a byte of
// 0x80 or more from sign-extending over the others.
std::uint32_t three_bytes(char a, char b, char c) {
  return static_cast<unsigned char>(a) | static_cast<unsigned char>(b) << 8 | static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16;
}

// The same value as three_bytes(p[0], p[1], 0), in one load where the order allows.
std::uint32_t first_two(const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    // memcpy because p may be unaligned. The result must equal the pair add() computes, or lookups
    // would miss.
    std::uint16_t pair;
    std::memcpy(&pair, p, 2);
    return pair;
  } else {
    return three_bytes(p[0], p[1], 0);
  }
}

// Only a defective detector table gets here, never an input.
[[noreturn]] void defective(const char* what) {
  std::fprintf(stderr, "bad witness table: %s\n", what);
  std::abort();
}

// Non-letters come back unchanged, so '[' and '{', which also differ by 0x20, are never taken for
// each other.
char flip_case(char c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter ? static_cast<char>(c ^ 0x20) : c;
}

}  // namespace

bool LiteralIndex::supported(Scan scan) {
#if defined(__x86_64__)
  // The support checks below read data this call fills in, which may not have happened yet during
  // static initialisation.
  __builtin_cpu_init();
  switch (scan) {
    case Scan::Bytewise: return true;
    case Scan::Sixteen: return __builtin_cpu_supports("ssse3");  // the byte shuffle
    case Scan::ThirtyTwo: return __builtin_cpu_supports("avx2");
  }
  return false;
#else
  return scan == Scan::Bytewise;
#endif
}

// Slot 0 stays empty, so a zero in slot_of_start_ means that no literal has that hash. The widest
// scan the processor supports is chosen once, here.
LiteralIndex::LiteralIndex()
    : pairs_(kPairs / 64),
      starts_(kStarts / 64),
      slot_of_start_(kStarts),
      slots_(1),
      scan_(supported(Scan::ThirtyTwo) ? Scan::ThirtyTwo : supported(Scan::Sixteen) ? Scan::Sixteen : Scan::Bytewise) {}

void LiteralIndex::add(std::string_view literal, bool caseless, unsigned row) {
  // Shorter literals would be read past their end below, and a row of 32 or more has no bit in the
  // mask.
  if (literal.size() < 3 || row >= 32) defective("a literal needs three bytes and a row below 32");
  const Witness witness{std::string(literal), caseless, std::uint32_t{1} << row};
  witnessed_rows_ |= witness.row_bit;
  std::vector<std::uint16_t> starts;
  // Each bit of flips changes the case of one of the three bytes: for "key", 5 gives "KeY". Later
  // bytes need no forms, since starts_here compares them in either case.
  for (unsigned flips = 0; flips < (caseless ? 8u : 1u); ++flips) {
    auto form = [&](unsigned k) { return flips >> k & 1 ? flip_case(literal[k]) : literal[k]; };
    starts.push_back(hash_start(three_bytes(form(0), form(1), form(2))));
    const std::uint32_t pair = three_bytes(form(0), form(1), 0);
    const auto first = static_cast<unsigned char>(form(0));
    const auto second = static_cast<unsigned char>(form(1));
    const auto third = static_cast<unsigned char>(form(2));
    // Bucketed by the second byte's low bits, so each bucket admits few second bytes.
    const auto bit = static_cast<std::uint8_t>(1u << (second % 8));
    // For "ghp" the second byte 0x68 picks bit 0, which 'g' (0x67) sets in first_low_[7] and
    // first_high_[6]. The scan looks for one bit common to all six lookups.
    first_low_[first & 15] |= bit;
    first_high_[first >> 4] |= bit;
    second_low_[second & 15] |= bit;
    second_high_[second >> 4] |= bit;
    third_low_[third & 15] |= bit;
    third_high_[third >> 4] |= bit;
    pairs_[pair / 64] |= std::uint64_t{1} << (pair % 64);
  }
  for (std::uint16_t start : starts) {
    // Literals with the same start, or whose starts collide, share a slot. Slot numbers are stored
    // in a byte, hence the limit of 255.
    if (slot_of_start_[start] == 0) {
      if (slots_.size() > 255) defective("more than 255 distinct literal starts");
      slot_of_start_[start] = static_cast<std::uint8_t>(slots_.size());
      slots_.emplace_back();
      starts_[start / 64] |= std::uint64_t{1} << (start % 64);
    }
    auto& slot = slots_[slot_of_start_[start]];
    // Flipping a non-letter changes nothing, so "sk-" produces each of its starts twice; this
    // keeps the witness from being stored twice.
    bool known = false;
    for (const Witness& w : slot) known |= w.literal == witness.literal && w.row_bit == witness.row_bit;
    if (!known) slot.push_back(witness);
  }
}

// Needs i to be at most text.size(), as the subtraction is unsigned. A literal cut off by the end
// of the text does not count.
bool LiteralIndex::starts_here(std::string_view text, std::size_t i, const Witness& w) const {
  if (text.size() - i < w.literal.size()) return false;
  if (!w.caseless) return std::memcmp(text.data() + i, w.literal.data(), w.literal.size()) == 0;
  for (std::size_t k = 0; k < w.literal.size(); ++k) {
    const char c = text[i + k];
    if (c != w.literal[k] && c != flip_case(w.literal[k])) return false;
  }
  return true;
}

// Reads three bytes at i, so the caller ensures i + 3 <= text.size(). Returns true once every row
// with a literal is found, when scanning on could add nothing.
[[gnu::always_inline]] inline bool LiteralIndex::check(std::string_view text, std::size_t i, std::uint32_t& found) const {
  const char* p = text.data();
  const std::uint32_t pair = first_two(p + i);
  if ((pairs_[pair / 64] >> (pair % 64) & 1) == 0) return false;
  const std::uint16_t start = hash_start(three_bytes(p[i], p[i + 1], p[i + 2]));
  if ((starts_[start / 64] >> (start % 64) & 1) == 0) return false;
  // A set bit in starts_ implies a nonzero slot. Rows already found are skipped, as one occurrence
  // is enough.
  for (const Witness& w : slots_[slot_of_start_[start]]) {
    if ((found & w.row_bit) == 0 && starts_here(text, i, w)) found |= w.row_bit;
  }
  return found == witnessed_rows_;
}

[[gnu::always_inline]] inline bool LiteralIndex::check_candidates(std::string_view text, std::size_t block_start,
                                                                   std::uint32_t candidates, std::uint32_t& found) const {
  // Takes set bits from the lowest up: 0b10100 checks block_start + 2, then block_start + 4.
  while (candidates != 0) {
    const auto k = static_cast<std::size_t>(std::countr_zero(candidates));
    candidates &= candidates - 1;
    if (check(text, block_start + k, found)) return true;
  }
  return false;
}

// Finishes what a block scan left over, or does the whole text when from is 0. Rows without a
// literal are always set in the result, since nothing can rule them out; bits beyond the table are
// set too.
std::uint32_t LiteralIndex::rows_from(std::string_view text, std::size_t from, std::uint32_t found) const {
  for (std::size_t i = from; i + 3 <= text.size(); ++i) {
    if (check(text, i, found)) break;
  }
  return found | ~witnessed_rows_;
}

// The scan must be one that supported() accepts, or the wider versions run instructions the
// processor lacks.
std::uint32_t LiteralIndex::rows_to_run(Scan scan, std::string_view text) const {
  switch (scan) {
    case Scan::Sixteen: return rows_to_run_sixteen(text);
    case Scan::ThirtyTwo: return rows_to_run_thirty_two(text);
    case Scan::Bytewise: break;
  }
  return rows_from(text, 0, 0);
}

#if defined(__x86_64__)
namespace {

// The buckets of pairs each of sixteen bytes may stand in, by its two nibbles.
__attribute__((target("ssse3"))) __m128i buckets(__m128i bytes, __m128i low, __m128i high) {
  // The mask is needed on both sides: the shuffle returns zero for an index with its top bit set,
  // and the 16-bit shift drags in bits of the neighbouring byte.
  const __m128i nibble = _mm_set1_epi8(0x0F);
  return _mm_and_si128(_mm_shuffle_epi8(low, _mm_and_si128(bytes, nibble)),
                       _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble)));
}

__attribute__((target("ssse3"))) __m128i table16(const std::array<std::uint8_t, 16>& t) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
}

// The same for thirty-two bytes: the shuffle works within each sixteen-byte half, so each
// half gets the whole table.
__attribute__((target("avx2"))) __m256i buckets(__m256i bytes, __m256i low, __m256i high) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  return _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(bytes, nibble)),
                          _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble)));
}

__attribute__((target("avx2"))) __m256i table32(const std::array<std::uint8_t, 16>& t) {
  return _mm256_broadcastsi128_si256(table16(t));
}

}  // namespace

__attribute__((target("ssse3"))) std::uint32_t LiteralIndex::rows_to_run_sixteen(std::string_view text) const {
  const __m128i first_low = table16(first_low_), first_high = table16(first_high_);
  const __m128i second_low = table16(second_low_), second_high = table16(second_high_);
  const __m128i third_low = table16(third_low_), third_high = table16(third_high_);
  const char* p = text.data();
  std::uint32_t found = 0;
  std::size_t i = 0;
  // Each block tests positions i..i+15, whose three-byte starts end by i+18.
  for (; i + 18 <= text.size(); i += 16) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
    const __m128i all = _mm_and_si128(_mm_and_si128(buckets(first, first_low, first_high), buckets(second, second_low, second_high)),
                                      buckets(third, third_low, third_high));
    // A lane is a candidate when some bucket survived all lookups, so the zero lanes are inverted.
    // Without the mask, the inverted upper half would name positions 16 to 31, outside this block.
    const auto candidates = ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128()))) & 0xFFFFu;
    if (check_candidates(text, i, candidates, found)) return found | ~witnessed_rows_;
  }
  // With 20 bytes, one block covers positions 0 to 15 and this call tests 16 and 17, the last that
  // have three bytes.
  return rows_from(text, i, found);
}

__attribute__((target("avx2"))) std::uint32_t LiteralIndex::rows_to_run_thirty_two(std::string_view text) const {
  const __m256i first_low = table32(first_low_), first_high = table32(first_high_);
  const __m256i second_low = table32(second_low_), second_high = table32(second_high_);
  const __m256i third_low = table32(third_low_), third_high = table32(third_high_);
  const char* p = text.data();
  std::uint32_t found = 0;
  std::size_t i = 0;
  // Each block tests positions i..i+31, whose three-byte starts end by i+34.
  for (; i + 34 <= text.size(); i += 32) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
    const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 2));
    const __m256i all = _mm256_and_si256(
        _mm256_and_si256(buckets(first, first_low, first_high), buckets(second, second_low, second_high)),
        buckets(third, third_low, third_high));
    // All 32 bits stand for lanes here, so the inversion needs no mask.
    const auto candidates = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(all, _mm256_setzero_si256())));
    if (check_candidates(text, i, candidates, found)) return found | ~witnessed_rows_;
  }
  return rows_from(text, i, found);
}
#else
// Without the x86 instructions both wide scans fall back to the bytewise one, with the same
// result.
std::uint32_t LiteralIndex::rows_to_run_sixteen(std::string_view text) const { return rows_from(text, 0, 0); }
std::uint32_t LiteralIndex::rows_to_run_thirty_two(std::string_view text) const { return rows_from(text, 0, 0); }
#endif

}  // namespace velmora_redact
