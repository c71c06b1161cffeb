#include <algorithm>
#include <array>

#include "ascii.hpp"
#include "scan.hpp"
#include "simd.hpp"

// The address pattern, read as a backtracking engine runs it, is deterministic: a domain
// label can only be followed by a dot, and a dot is no label character, so each label is
// its whole run of label characters; only the top-level label may end inside a run. This
// scanner walks out from each "@" and finds the same spans in one bounded look per "@".
namespace velmora_redact::patterns {
namespace {

constexpr std::size_t kMaxLocal = 64;
constexpr std::size_t kMaxLabel = 63;
constexpr std::size_t kMaxInnerLabels = 8;
constexpr std::size_t kMinTop = 2;
constexpr std::size_t kMaxTop = 24;
constexpr std::size_t npos = std::string_view::npos;

constexpr ascii::ByteSet is_local = ascii::byte_set(
    [](char c) { return ascii::is_alnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-'; });
constexpr ascii::ByteSet is_label = ascii::byte_set([](char c) { return ascii::is_alnum(c) || c == '-'; });

// End of the label at `i` when it is complete and followed by a dot, else npos.
std::size_t label_end(std::string_view text, std::size_t i) {
  if (i >= text.size() || !ascii::is_alnum(text[i])) return npos;
  const std::size_t limit = std::min(text.size(), i + kMaxLabel + 1);
  std::size_t end = i;
  while (end < limit && is_label(text[end])) ++end;
  if (end - i > kMaxLabel || end >= text.size() || text[end] != '.' || text[end - 1] == '-') return npos;
  return end;
}

// End of the domain that starts at `i`, or npos.
std::size_t domain_end(std::string_view text, std::size_t i) {
  std::array<std::size_t, kMaxInnerLabels + 1> dots{};
  dots[0] = label_end(text, i);
  if (dots[0] == npos) return npos;
  std::size_t count = 0;
  while (count < kMaxInnerLabels) {
    const std::size_t next = label_end(text, dots[count] + 1);
    if (next == npos) break;
    dots[++count] = next;
  }
  // The engine tries the most labels first and gives them back one by one.
  for (std::size_t k = count + 1; k-- > 0;) {
    const std::size_t top = dots[k] + 1;
    const std::size_t limit = std::min(text.size(), top + kMaxTop);
    std::size_t end = top;
    while (end < limit && ascii::is_alpha(text[end])) ++end;
    if (end - top >= kMinTop) return end;
  }
  return npos;
}

}  // namespace

std::optional<Match> scan_email(std::string_view text, std::size_t from) {
  std::size_t pos = from;
  while (pos < text.size()) {
    const std::size_t at = simd::find_byte(text, pos, '@');
    if (at == text.size()) return std::nullopt;
    pos = at + 1;
    const std::size_t floor = std::max(from, at > kMaxLocal ? at - kMaxLocal : 0);
    std::size_t start = at;
    while (start > floor && is_local(text[start - 1])) --start;
    if (start == at) continue;
    const std::size_t end = domain_end(text, at + 1);
    if (end != npos) return Match{start, end};
  }
  return std::nullopt;
}

}  // namespace velmora_redact::patterns
