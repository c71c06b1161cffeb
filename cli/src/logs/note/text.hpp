#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/note/redaction.hpp"

// Text helpers shared by the note plan and the note body.
namespace velmora::logs::note {

// The text's whitespace-separated words joined by single spaces.
std::string one_line(std::string_view text);

// The note's project: the repository's last path component, trimmed and redacted;
// none for an empty text, a root, "..", "~" or a redaction failure.
std::optional<std::string> project_of(std::string_view repo, const Redact& redact = note::redact);

// Bytes the text takes as a JSON string literal, both quotes included.
std::uint64_t escaped_len(std::string_view text);

// Seconds since 1970-01-01T00:00:00 UTC of a "YYYY-MM-DDTHH:MM:SS…" time stamp, read
// from fixed byte positions without range checks; none when a field is not a number.
std::optional<std::int64_t> epoch_seconds(std::string_view text);

// The text's lines, split at line feeds, each without a carriage return that came
// before its line feed; a final line feed ends the last line rather than adding one.
std::vector<std::string_view> lines(std::string_view text);

// True when the line, after leading white space, opens or closes a code fence.
bool is_fence(std::string_view line);

}  // namespace velmora::logs::note
