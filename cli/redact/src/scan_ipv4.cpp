#include "ascii.hpp"
#include "scan.hpp"

// The address pattern has no boundaries, so a match may start inside a digit run; but the
// first three numbers must each be a whole digit run (a dot follows), which makes the
// engine's choice deterministic: the leftmost start in the run that leaves a valid number.
namespace velmora_redact::patterns {
namespace {

constexpr std::size_t npos = std::string_view::npos;

std::size_t digit_run_end(std::string_view text, std::size_t i) {
  while (i < text.size() && ascii::is_digit(text[i])) ++i;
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
    const std::size_t end = digit_run_end(text, start);
    if (end == start) return npos;
    if (part < 2) {
      if (end - start > 3 || !is_octet(text.substr(start, end - start))) return npos;
      i = end;
      continue;
    }
    for (std::size_t length = std::min<std::size_t>(3, end - start); length > 0; --length) {
      if (is_octet(text.substr(start, length))) return start + length;
    }
  }
  return npos;
}

}  // namespace

std::optional<Match> scan_ipv4(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size()) {
    while (i < text.size() && !ascii::is_digit(text[i])) ++i;
    if (i == text.size()) break;
    const std::size_t run_end = digit_run_end(text, i);
    const std::size_t end = rest_end(text, run_end);
    if (end != npos) {
      for (std::size_t start = std::max(i, run_end >= 3 ? run_end - 3 : 0); start < run_end; ++start) {
        if (is_octet(text.substr(start, run_end - start))) return Match{start, end};
      }
    }
    i = run_end;
  }
  return std::nullopt;
}

}  // namespace velmora_redact::patterns
