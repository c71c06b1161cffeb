#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "error.hpp"
#include "logs/record/record.hpp"

namespace velmora::logs {

// Drops main-session turns (oldest after the first, then the first) behind one cut mark
// until the serialised record fits the redaction library's input limit, so that an
// oversized session still uploads, redacted, instead of failing on every run. `bytes` is
// the record's serialised size as last measured (by the cap), when known.
void fit_for_redaction(SessionRecord& record, std::optional<std::uint64_t> bytes = std::nullopt);

// Backslashes that no longer start a JSON escape (a redaction marker swallowed what
// followed them) doubled, so the text can read as JSON again.
std::string repair_escapes(std::string_view text);

struct Body {
  std::string text;
  std::uint64_t findings = 0;
};

// The upload body: the serialised record after a second redaction pass over the whole
// text, repaired when the pass broke an escape. Fails with the redaction error's message.
// `expected_bytes` is the record's serialised size as last measured, when known.
std::expected<Body, std::string> make_body(const SessionRecord& record, std::uint64_t expected_bytes = 0);

}  // namespace velmora::logs
