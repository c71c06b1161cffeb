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

// Hands on the finding a span of a match yields, if any.
template <class Sink>
void consider(std::string_view text, const patterns::Compiled& row, engine::Span span, engine::Span match,
              bool text_has_marker, Sink& sink) {
  if (span.start >= span.end) return;
  // Text already redacted, or a marker inside a captured value, is never wrapped again.
  if (text_has_marker && contains(text.substr(span.start, span.end - span.start), kMarkerStart)) return;
  if (row.keep != nullptr && !row.keep(text, span.start, span.end)) return;
  sink(Found{{span.start, span.end, row.kind}, match.start, match.end});
}

std::size_t next_character(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// The detection behind `each_finding` and `find`, with the sink known to the compiler so
// that redaction pays no call per finding.
template <class Sink>
std::expected<void, MatcherFailed> detect(std::string_view text, std::size_t from, Sink& sink, std::uint32_t match_limit) {
  const auto& rows = patterns::detectors::compiled();
  const std::string_view scanned = text.substr(from);
  const bool text_has_marker = has_marker(scanned);
  const std::uint32_t rows_to_run = patterns::detectors::witnesses().rows_to_run(scanned);
  // Scratch space only for texts that reach an engine row.
  std::optional<engine::Matcher> matcher;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if ((rows_to_run >> index & 1) == 0) continue;
    const patterns::Compiled& row = rows[index];
    std::size_t pos = from;
    if (row.scan != nullptr) {
      while (auto match = row.scan(text, pos)) {
        const engine::Span whole{match->start, match->end};
        consider(text, row, whole, whole, text_has_marker, sink);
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
        if (h.group) consider(text, row, *h.group, h.whole, text_has_marker, sink);
      } else {
        consider(text, row, h.whole, h.whole, text_has_marker, sink);
      }
      // No row matches the empty text; should one ever, step over a character.
      pos = h.whole.end > h.whole.start ? h.whole.end : next_character(text, h.whole.end);
    }
  }
  return {};
}

}  // namespace

std::expected<void, MatcherFailed> each_finding(std::string_view text, std::size_t from, FoundSink sink,
                                                std::uint32_t match_limit) {
  return detect(text, from, sink, match_limit);
}

std::expected<std::vector<Finding>, MatcherFailed> find(std::string_view text, std::uint32_t match_limit) {
  std::vector<Finding> findings;
  auto collect = [&](const Found& found) { findings.push_back(found.finding); };
  auto done = detect(text, 0, collect, match_limit);
  if (!done) return std::unexpected(std::move(done.error()));
  const auto before = [](const Finding& a, const Finding& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  };
  // Often only one row finds anything, and its findings are already in order.
  if (!std::is_sorted(findings.begin(), findings.end(), before)) std::stable_sort(findings.begin(), findings.end(), before);
  return findings;
}

}  // namespace velmora_redact
