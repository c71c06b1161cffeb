/*
 * Passes a text through the redaction library and hands back the redacted text, or only the
 * message of its error.
 */
#include "logs/note/redaction.hpp"

#include <velmora_redact/redact.hpp>

namespace velmora::logs::note {

Redacted redact(std::string_view text) {
  auto result = velmora_redact::redact(text, /*block=*/false);
  if (!result) return std::unexpected(result.error().message());
  return std::move(result->text);
}

}  // namespace velmora::logs::note
