#include <algorithm>

#include "ascii.hpp"
#include "scan.hpp"
#include "simd.hpp"

// The address pattern has no boundaries, so a match may start inside a digit run; but the
// first three numbers must each be a whole digit run (a dot follows), which makes the
// engine's choice deterministic: the leftmost start in the run that leaves a valid number.
// Every match has a digit right before a dot, so the scanner walks from dot to dot.
namespace velmora_redact::patterns {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::size_t kMaxOctet = 3;

// End of the digits at `i`, looking at most one digit further than a number can use.
std::size_t digits_end(std::string_view text, std::size_t i) {
  const std::size_t limit = std::min(text.size(), i + kMaxOctet + 1);
  while (i < limit && ascii::is_digit(text[i])) ++i;
  return i;
}

// 0 to 255 without a leading zero, as the whole of `digits` (one to three digits).
bool is_octet(std::string_view digits) {
  switch (digits.size()) {
    case 1: return true;
    case 2: return digits[0] != '0';
    case 3: return digits[0] == '1' || (digits[0] == '2' && (digits[1] < '5' || (digits[1] == '5' && digits[2] <= '5')));
    default: return false;
  }
}

// End of ".n.n.n" starting at the dot `i`, the last number as long as the engine takes it.
std::size_t rest_end(std::string_view text, std::size_t i) {
  for (int part = 0; part < 3; ++part) {
    if (i >= text.size() || text[i] != '.') return npos;
    const std::size_t start = i + 1;
    const std::size_t end = digits_end(text, start);
    if (end == start) return npos;
    if (part < 2) {
      if (!is_octet(text.substr(start, end - start))) return npos;
      i = end;
      continue;
    }
    for (std::size_t length = std::min(kMaxOctet, end - start); length > 0; --length) {
      if (is_octet(text.substr(start, length))) return start + length;
    }
  }
  return npos;
}

// The first dot at or after `i` (at least 1) with a digit on either side, or the text's size:
// every match has such a dot after its first number, and prose has far more dots than these.
std::size_t next_dot_between_digits(std::string_view text, std::size_t i) {
#if defined(__SSE2__)
  // Sixteen dots at once, each looked at with the bytes before and after it.
  for (; i + 17 <= text.size(); i += 16) {
    const char* p = text.data() + i;
    const simd::Block dot = simd::eq(simd::load(p), '.');
    const simd::Block around = simd::both(simd::digit(simd::load(p - 1)), simd::digit(simd::load(p + 1)));
    if (const unsigned m = simd::bits(simd::both(dot, around))) return i + static_cast<std::size_t>(__builtin_ctz(m));
  }
#endif
  for (; i + 1 < text.size(); ++i) {
    if (text[i] == '.' && ascii::is_digit(text[i - 1]) && ascii::is_digit(text[i + 1])) return i;
  }
  return text.size();
}

}  // namespace

std::optional<Match> scan_ipv4(std::string_view text, std::size_t from) {
  // A dot ends a first number only when a digit at or after `from` precedes it.
  std::size_t i = from + 1;
  while (i < text.size()) {
    const std::size_t dot = next_dot_between_digits(text, i);
    if (dot == text.size()) break;
    i = dot + 1;
    const std::size_t end = rest_end(text, dot);
    if (end == npos) continue;
    const std::size_t floor = std::max(from, dot >= kMaxOctet ? dot - kMaxOctet : 0);
    std::size_t start = dot;
    while (start > floor && ascii::is_digit(text[start - 1])) --start;
    for (; start < dot; ++start) {
      if (is_octet(text.substr(start, dot - start))) return Match{start, end};
    }
  }
  return std::nullopt;
}

}  // namespace velmora_redact::patterns
