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

// Whether the searched text holds a marker, looked for once, when the first span needs to know:
// most texts that meet a detector's witness yield no span at all.
class MarkerCheck {
 public:
  explicit MarkerCheck(std::string_view searched) : searched_(searched) {}

  bool in(std::string_view span) {
    if (!text_has_marker_) text_has_marker_ = has_marker(searched_);
    return *text_has_marker_ && contains(span, kMarkerStart);
  }

 private:
  std::string_view searched_;
  std::optional<bool> text_has_marker_;
};

// Hands on the finding a span of a match yields, if any; with `all_matches`, a match that
// yields none too.
template <bool all_matches, class Sink>
void consider(std::string_view text, std::size_t index, const patterns::Compiled& row, engine::Span span,
              engine::Span match, MarkerCheck& markers, Sink& sink) {
  const bool redacts =
      span.start < span.end &&
      // Text already redacted, or a marker inside a captured value, is never wrapped again.
      !markers.in(text.substr(span.start, span.end - span.start)) &&
      (row.keep == nullptr || row.keep(text, span.start, span.end));
  if (redacts || all_matches) sink(Found{{span.start, span.end, row.kind}, match.start, match.end, redacts, static_cast<std::uint8_t>(index)});
}

std::size_t next_character(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// The detection behind `each_match` and `find`, with the sink known to the compiler so
// that redaction pays no call per finding.
template <bool all_matches, class Sink>
std::expected<void, MatcherFailed> detect(std::string_view text, std::size_t from, RowSet rows_to_run, Sink& sink,
                                          std::uint32_t match_limit) {
  const auto& rows = patterns::detectors::compiled();
  MarkerCheck markers(text.substr(from));
  // Scratch space only for texts that reach an engine row.
  std::optional<engine::Matcher> matcher;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if ((rows_to_run >> index & 1) == 0) continue;
    const patterns::Compiled& row = rows[index];
    std::size_t pos = from;
    if (row.scan != nullptr) {
      while (auto match = row.scan(text, pos)) {
        const engine::Span whole{match->start, match->end};
        consider<all_matches>(text, index, row, whole, whole, markers, sink);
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
      // A group that took no part yields the empty span: no finding.
      const engine::Span span = row.group ? h.group.value_or(engine::Span{h.whole.start, h.whole.start}) : h.whole;
      consider<all_matches>(text, index, row, span, h.whole, markers, sink);
      // No row matches the empty text; should one ever, step over a character.
      pos = h.whole.end > h.whole.start ? h.whole.end : next_character(text, h.whole.end);
    }
  }
  return {};
}

}  // namespace

RowSet rows_witnessed(std::string_view text) { return patterns::detectors::witnesses().rows_to_run(text); }

RowSet rows_spanning_lines() { return patterns::detectors::spanning_lines(); }

std::expected<void, MatcherFailed> each_match(std::string_view text, std::size_t from, RowSet rows, FoundSink sink,
                                              std::uint32_t match_limit) {
  return detect<true>(text, from, rows, sink, match_limit);
}

std::expected<std::vector<Finding>, MatcherFailed> find(std::string_view text, std::uint32_t match_limit) {
  std::vector<Finding> findings;
  auto collect = [&](const Found& found) { findings.push_back(found.finding); };
  auto done = detect<false>(text, 0, rows_witnessed(text), collect, match_limit);
  if (!done) return std::unexpected(std::move(done.error()));
  const auto before = [](const Finding& a, const Finding& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  };
  // Often only one row finds anything, and its findings are already in order.
  if (!std::is_sorted(findings.begin(), findings.end(), before)) std::stable_sort(findings.begin(), findings.end(), before);
  return findings;
}

}  // namespace velmora_redact
