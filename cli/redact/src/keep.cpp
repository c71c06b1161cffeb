#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "ascii.hpp"
#include "patterns.hpp"
#include "simd.hpp"

namespace velmora_redact::patterns {
namespace {

// Characters of URLs and dotted host names that may run up to a high-entropy span.
constexpr ascii::ByteSet is_address_char =
    ascii::byte_set([](char c) { return ascii::is_alnum(c) || c == '-' || c == '.' || c == '/' || c == ':' || c == '_'; });

constexpr std::size_t kAddressLookBack = 256;
constexpr std::string_view kDataUriPayload = ";base64,";
constexpr double kMinEntropyBits = 4.0;
// The high-entropy row's spans are at most this long.
constexpr std::size_t kLongestEntropySpan = 512;

// log2 of 0..N (log2 of 0 taken as 0), so that a span's entropy needs no logarithm per byte value.
template <std::size_t N>
struct Log2Table {
  std::array<double, N + 1> value{};
  Log2Table() {
    for (std::size_t i = 1; i <= N; ++i) value[i] = std::log2(static_cast<double>(i));
  }
};

// Shannon entropy in bits per byte: the sum of -p log2 p over the byte values present, in
// byte order, with p the value's count divided by the span's length.
double shannon_entropy(const std::array<std::uint32_t, 256>& counts, std::size_t size) {
  const double length = static_cast<double>(size);
  double bits = 0;
  for (std::uint32_t count : counts) {
    if (count == 0) continue;
    const double p = count / length;
    bits -= p * std::log2(p);
  }
  return bits;
}

// Whether the entropy is at least kMinEntropyBits. A table-driven estimate over the values
// present settles all but the spans within a hair of the threshold, which get the exact sum.
bool entropy_reaches_threshold(std::string_view span) {
  if (span.size() <= kLongestEntropySpan) {
    static const Log2Table<kLongestEntropySpan> log2;
    std::array<std::uint16_t, 256> counts{};
    std::array<unsigned char, kLongestEntropySpan> present;
    std::size_t distinct = 0;
    for (char c : span) {
      const auto b = static_cast<unsigned char>(c);
      // Without a branch: a byte's first occurrence is unpredictable in random text.
      present[distinct] = b;
      distinct += counts[b]++ == 0;
    }
    const double scale = 1.0 / static_cast<double>(span.size());
    const double log2_length = log2.value[span.size()];
    double estimate = 0;
    for (std::size_t k = 0; k < distinct; ++k) {
      const std::uint16_t count = counts[present[k]];
      estimate -= count * scale * (log2.value[count] - log2_length);
    }
    if (std::abs(estimate - kMinEntropyBits) > 1e-9) return estimate > kMinEntropyBits;
  }
  std::array<std::uint32_t, 256> counts{};
  for (char c : span) ++counts[static_cast<unsigned char>(c)];
  return shannon_entropy(counts, span.size()) >= kMinEntropyBits;
}

// Start of the run of address characters that ends at `end`, looking back at most to `floor`.
std::size_t address_run_start(std::string_view text, std::size_t floor, std::size_t end) {
  std::size_t run = end;
#if defined(__SSE2__)
  while (run >= floor + 16) {
    const simd::Block v = simd::load(text.data() + run - 16);
    const simd::Block letter = simd::in_range(simd::with_bit(v, 0x20), 'a', 'z');
    const simd::Block punctuation_or_digit = simd::in_range(v, '-', ':');  // "-./0123456789:"
    const unsigned address = simd::bits(simd::either(simd::either(letter, punctuation_or_digit), simd::eq(v, '_')));
    if (address != 0xFFFF) return run - static_cast<std::size_t>(__builtin_clz(~address << 16));
    run -= 16;
  }
#endif
  while (run > floor && is_address_char(text[run - 1])) --run;
  return run;
}

// Whether a redaction marker ends at `end`. A marker stands for text a detector replaced,
// perhaps the dotted host of an address ("git@host.example:owner/…"), so it counts as one:
// a second pass then keeps what the first pass kept.
bool marker_ends_at(std::string_view text, std::size_t end) {
  constexpr std::string_view kOpen = "[REDACTED:";
  constexpr std::size_t kLongestMarker = 40;
  if (end == 0 || text[end - 1] != ']') return false;
  const std::size_t from = end > kLongestMarker ? end - kLongestMarker : 0;
  const std::string_view tail = text.substr(from, end - 1 - from);
  const std::size_t open = tail.rfind(kOpen);
  if (open == std::string_view::npos) return false;
  const std::string_view name = tail.substr(open + kOpen.size());
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

}  // namespace

bool keep_bare_key(std::string_view text, std::size_t start, std::size_t /*end*/) {
  // Inside a longer identifier ("task-…", "risk-…") the key form is a coincidence.
  return start == 0 || !(ascii::is_alnum(text[start - 1]) || text[start - 1] == '_');
}

bool keep_public_ip(std::string_view text, std::size_t start, std::size_t end) {
  const std::string_view span = text.substr(start, end - start);
  if (span == "0.0.0.0" || span.starts_with("127.")) return false;
  // Version numbers such as 1.2.3.4: four one-character parts and three dots.
  if (span.size() == 7) return false;
  if (start > 0 && (text[start - 1] == 'v' || text[start - 1] == 'V')) return false;
  // A longer dotted number (an OID, a five-part version) goes on past the address;
  // the full stop that ends a sentence does not, and that address stays a finding.
  const auto digit_at = [&](std::size_t i) { return i < text.size() && ascii::is_digit(text[i]); };
  if (digit_at(end) || (end < text.size() && text[end] == '.' && digit_at(end + 1))) return false;
  return true;
}

bool keep_interesting_entropy(std::string_view text, std::size_t start, std::size_t end) {
  if (start >= kDataUriPayload.size() && text.substr(start - kDataUriPayload.size(), kDataUriPayload.size()) == kDataUriPayload) {
    return false;
  }
  const std::string_view span = text.substr(start, end - start);
  bool upper = false, lower = false, digit = false;
  for (char c : span) {
    upper |= c >= 'A' && c <= 'Z';
    lower |= c >= 'a' && c <= 'z';
    digit |= ascii::is_digit(c);
  }
  if (!(upper && lower && digit)) return false;
  // A URL or dotted host name running right up to the span.
  const std::size_t run = address_run_start(text, start > kAddressLookBack ? start - kAddressLookBack : 0, start);
  const std::string_view before = text.substr(run, start - run);
  if (before.find('.') != std::string_view::npos || before.find("://") != std::string_view::npos) return false;
  if (marker_ends_at(text, run)) return false;
  return entropy_reaches_threshold(span);
}

}  // namespace velmora_redact::patterns
