/*
 * Prepares a session record for upload in two steps that share the redaction library's input
 * limit. The first drops turns from an oversized record and leaves a single mark with the running
 * count; the second serialises the record, redacts the text as a whole and checks that the result
 * still parses. The record must be fitted before the body is made, since make_body does no
 * shortening of its own.
 */
#include "logs/reader/body.hpp"

#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <velmora_redact/redact.hpp>

#include "logs/record/serialise.hpp"

namespace velmora::logs {
namespace {

// This is both the text written into a mark and the text by which mark_count knows one, so the two
// stay in step.
constexpr std::string_view kMarkSuffix = " earlier turn(s) omitted to fit the upload size cap";
// Room kept for the cut mark itself.
constexpr std::uint64_t kMarkRoom = 256;

// The count of a main-session cut mark, when the turn is one.
std::optional<std::uint64_t> mark_count(const Turn& turn) {
  if (turn.role != Role::Event || !turn.text.ends_with(kMarkSuffix)) return std::nullopt;
  const std::string_view digits = std::string_view(turn.text).substr(0, turn.text.size() - kMarkSuffix.size());
  std::uint64_t count = 0;
  // The digits must fill the whole prefix: `2` gives 2, while an empty prefix, `2x` or a number
  // too large for 64 bits means the turn is no mark.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return count;
}

bool reads_as_json(std::string_view text) { return nlohmann::json::accept(text); }

}  // namespace

void fit_for_redaction(SessionRecord& record, std::optional<std::uint64_t> bytes) {
  // Dropping aims 256 bytes below the real limit, so that the mark inserted afterwards still fits.
  const std::uint64_t limit = velmora_redact::kMaxInputBytes - kMarkRoom;
  std::uint64_t size = bytes ? *bytes : measure(record).bytes;
  if (size <= velmora_redact::kMaxInputBytes) return;

  auto& turns = record.turns;
  // With two or more turns the opening one is spared at first, so dropping starts at index 1.
  std::size_t start = turns.size() >= 2 ? 1 : 0;
  std::uint64_t earlier = 0;
  std::optional<std::string> at;
  if (start < turns.size()) {
    if (auto count = mark_count(turns[start])) {  // the cap's mark: extend it
      earlier = *count;
      at = turns[start].at;
      // The extra 1 stands for the comma between array elements.
      size -= measure(turns[start]).bytes + 1;
      turns.erase(turns.begin() + static_cast<std::ptrdiff_t>(start));
    }
  }
  std::size_t end = start;
  while (end < turns.size() && size > limit) size -= std::min(size, measure(turns[end++]).bytes + 1);
  if (size > limit && start == 1) {  // even the opening turn must go
    size -= std::min(size, measure(turns[0]).bytes + 1);
    start = 0;
  }
  // An old mark keeps its time; otherwise the dropped turns are tried from the oldest.
  for (std::size_t i = start; i < end && !at; ++i) at = turns[i].at;
  // With an old mark of 2, start 1 and end 4, three turns go: the new mark says 5, but
  // omitted_turns grows by 3.
  const std::uint64_t dropped = end - start;
  turns.erase(turns.begin() + static_cast<std::ptrdiff_t>(start), turns.begin() + static_cast<std::ptrdiff_t>(end));
  turns.insert(turns.begin() + static_cast<std::ptrdiff_t>(start),
               Turn::make(Role::Event, at.value_or(""), fmt::format("{}{}", earlier + dropped, kMarkSuffix)));
  record.omitted_turns += dropped;
  record.truncated = true;
}

std::string repair_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // Both bytes of a valid escape are consumed together, so the second backslash of `\\` is never
    // taken for the start of another escape.
    if (i + 1 < text.size() && std::string_view("\"\\/bfnrtu").find(text[i + 1]) != std::string_view::npos) {
      out += c;
      out += text[++i];
    } else {
      out += "\\\\";
    }
  }
  return out;
}

std::expected<Body, std::string> make_body(const SessionRecord& record, std::uint64_t expected_bytes) {
  std::string text = serialise(record, expected_bytes);
  auto findings = velmora_redact::redact_json_in_place(text, false);
  if (!findings) return std::unexpected(findings.error().message());
  Body body{.findings = findings->size()};
  // Without findings the parse is skipped.
  if (findings->empty() || reads_as_json(text)) {
    body.text = std::move(text);
  } else {
    std::string repaired = repair_escapes(text);
    // Never the unredacted text: an unrepairable result is still sent redacted.
    body.text = reads_as_json(repaired) ? std::move(repaired) : std::move(text);
  }
  return body;
}

}  // namespace velmora::logs
