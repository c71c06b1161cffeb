#include "find.hpp"

#include <algorithm>
#include <optional>

#include "patterns.hpp"
#include "simd.hpp"

namespace velmora_redact {
namespace {

constexpr std::string_view kMarkerStart = "[REDACTED:";

bool contains(std::string_view text, std::string_view literal) { return text.find(literal) != std::string_view::npos; }

// Whether the text holds a marker, found by its first two bytes: "[" is common in code and
// JSON, "[R" is not. Sixteen positions are tested at once.
bool has_marker(std::string_view text) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 17 <= text.size(); i += 16) {
    const char* p = text.data() + i;
    unsigned starts = simd::bits(simd::both(simd::eq(simd::load(p), '['), simd::eq(simd::load(p + 1), 'R')));
    for (; starts != 0; starts &= starts - 1) {
      if (text.substr(i + static_cast<std::size_t>(__builtin_ctz(starts))).starts_with(kMarkerStart)) return true;
    }
  }
#endif
  return text.find(kMarkerStart, i) != std::string_view::npos;
}

// Appends the finding a span yields, if any.
void consider(std::string_view text, const patterns::Compiled& row, std::size_t start, std::size_t end,
              bool text_has_marker, std::vector<Finding>& out) {
  if (start >= end) return;
  // Text already redacted, or a marker inside a captured value, is never wrapped again.
  if (text_has_marker && contains(text.substr(start, end - start), kMarkerStart)) return;
  if (row.keep != nullptr && !row.keep(text, start, end)) return;
  out.push_back({start, end, row.kind});
}

std::size_t next_character(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return i;
}

}  // namespace

std::expected<std::vector<Finding>, MatcherFailed> find(std::string_view text, std::uint32_t match_limit) {
  const auto& rows = patterns::detectors::compiled();
  const bool text_has_marker = has_marker(text);
  const std::uint32_t rows_to_run = patterns::detectors::witnesses().rows_to_run(text);
  std::vector<Finding> findings;
  // Scratch space only for texts that reach an engine row.
  std::optional<engine::Matcher> matcher;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if ((rows_to_run >> index & 1) == 0) continue;
    const patterns::Compiled& row = rows[index];
    std::size_t pos = 0;
    if (row.scan != nullptr) {
      while (auto match = row.scan(text, pos)) {
        consider(text, row, match->start, match->end, text_has_marker, findings);
        pos = match->end;
      }
      continue;
    }
    if (!matcher) matcher.emplace(match_limit);
    while (pos <= text.size()) {
      auto hit = matcher->next(row.regex, text, pos);
      if (!hit) return std::unexpected(MatcherFailed{row.kind, std::move(hit.error())});
      if (!hit->has_value()) break;
      const engine::Hit& h = **hit;
      if (row.group) {
        if (h.group) consider(text, row, h.group->start, h.group->end, text_has_marker, findings);
      } else {
        consider(text, row, h.whole.start, h.whole.end, text_has_marker, findings);
      }
      // No row matches the empty text; should one ever, step over a character.
      pos = h.whole.end > h.whole.start ? h.whole.end : next_character(text, h.whole.end);
    }
  }
  const auto before = [](const Finding& a, const Finding& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  };
  // Often only one row finds anything, and its findings are already in order.
  if (!std::is_sorted(findings.begin(), findings.end(), before)) std::stable_sort(findings.begin(), findings.end(), before);
  return findings;
}

}  // namespace velmora_redact
