#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace velmora::logs::note {

// One redaction pass over a note text: the text with every secret replaced by its
// marker, or the redaction failure's message.
using Redacted = std::expected<std::string, std::string>;
using Redact = std::function<Redacted(std::string_view)>;

// The redaction library, blocking off: what notes use outside tests.
Redacted redact(std::string_view text);

}  // namespace velmora::logs::note
