#pragma once

// Checks a clip of a text against the secrets of the whole text: whatever the clip keeps of a
// secret that the whole text holds must still be found and masked when the clip is redacted.
#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "velmora_redact/redact.hpp"

namespace velmora_redact::samples {

// The line a clip puts between its head and tail begins with this; a clip without it kept a
// head alone.
inline constexpr std::string_view kOmissionStart = "\n\u2026 ";

// The characters of the whole text's secrets that `clipped` (a head, the omission line, a
// tail) keeps but its redaction leaves unmasked, counted by kind: " kind: count" each; empty
// when there are none.
inline std::string unmasked_secrets(std::string_view text, std::string_view clipped) {
  auto whole = redact(text, false);
  auto out = redact(clipped, false);
  if (!whole || !out) return "redaction failed";
  std::size_t head = clipped.size();
  std::size_t tail = 0;
  std::size_t tail_at = clipped.size();  // where the tail begins in the clip
  if (const std::size_t omitted = clipped.find(kOmissionStart); omitted != std::string_view::npos) {
    head = omitted;
    tail_at = clipped.find('\n', omitted + 1) + 1;
    tail = clipped.size() - tail_at;
  }
  if (text.substr(0, head) != clipped.substr(0, head) || text.substr(text.size() - tail) != clipped.substr(tail_at)) {
    return "the clip is not the text's head and tail";
  }
  // The clip's pieces are disjoint and in order: the one that could hold `at` is the last
  // that starts at or before it.
  auto masked = [&](std::size_t at) {
    auto after = std::upper_bound(out->findings.begin(), out->findings.end(), at,
                                  [](std::size_t position, const Finding& f) { return position < f.start; });
    return after != out->findings.begin() && at < std::prev(after)->end;
  };
  std::map<std::string, std::size_t> unmasked;
  for (const Finding& secret : whole->findings) {
    for (std::size_t at = secret.start; at < secret.end; ++at) {
      const bool in_head = at < head;
      if (!in_head && at < text.size() - tail) continue;
      if (!masked(in_head ? at : at - (text.size() - tail) + tail_at)) ++unmasked[std::string(secret.kind.name())];
    }
  }
  std::string described;
  for (const auto& [kind, count] : unmasked) described += " " + kind + ": " + std::to_string(count);
  return described;
}

}  // namespace velmora_redact::samples
