#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logs/note/blocks.hpp"
#include "logs/note/redaction.hpp"

namespace velmora::logs {
struct SessionRecord;
}

namespace velmora::logs::note {

// Escaped bytes the whole note may take.
inline constexpr std::uint64_t kNoteBudget = 49152;

// The renderings tried in turn until the conversation fits.
inline constexpr std::array<Limits, 5> kClipLadder = {{
    {6144, 1536, 1024},
    {4096, 1024, 512},
    {3072, 768, 256},
    {2048, 512, 128},
    {2048, 384, 0},
}};

// The note's Markdown: a header summarising the session and its conversation, fitted to
// the budget, redacted, with no doubled bracket left. Fails only when redaction fails,
// with the redaction error's message.
Redacted body(const SessionRecord& record, const std::optional<std::string>& source_id);
Redacted body(const SessionRecord& record, const std::optional<std::string>& source_id, const Redact& redact);

// The header list down to the "Conversation" heading.
std::string header(const SessionRecord& record, std::string_view source_id, const Redact& redact);

// Puts a space between any two adjacent "[" and any two adjacent "]".
std::string without_wiki_links(std::string_view text);

}  // namespace velmora::logs::note
