#include "logs/reader/json_input.hpp"

#include <algorithm>
#include <variant>

#include <velmora_redact/redact.hpp>

namespace velmora::logs {
namespace {

// The byte a JSON escape letter stands for when detectors must see it as white space.
char blank_of(char letter) {
  switch (letter) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

}  // namespace

std::expected<std::uint64_t, std::string> redact_json_input(std::string& text) {
  // The view keeps every byte offset: "\n" becomes a blank and a real line break, "\""
  // a blank and a quote, and each quote that opens or closes a string a line break, so
  // every string starts a line and no finding runs past its end. Backslashes only occur
  // inside strings, so a clipped text reads the same.
  std::string view = text;
  std::vector<bool> escape_tail(text.size() + 1, false);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') view[i] = '\n';
    if (text[i] != '\\' || i + 1 == text.size()) continue;
    if (const char blank = text[i + 1] == '"' ? '"' : blank_of(text[i + 1])) {
      view[i] = ' ';
      view[i + 1] = blank;
    }
    escape_tail[++i] = true;
  }
  auto scanned = velmora_redact::redact(view, /*block=*/true);
  if (scanned) return 0;
  const auto* blocked = std::get_if<velmora_redact::Blocked>(&scanned.error().cause);
  if (!blocked) return std::unexpected(scanned.error().message());

  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (const velmora_redact::Finding& piece : blocked->pieces) {
    const std::size_t start = std::max(from, escape_tail[piece.start] ? piece.start - 1 : piece.start);
    const std::size_t end = std::max(start, escape_tail[piece.end] ? piece.end + 1 : piece.end);
    out.append(text, from, start - from);
    out += "[REDACTED:";
    out += piece.kind.name();
    out += ']';
    from = end;
  }
  out.append(text, from);
  text = std::move(out);
  return blocked->pieces.size();
}

std::expected<std::uint64_t, std::string> redact_json_inputs(std::vector<Turn>& turns) {
  std::uint64_t findings = 0;
  for (Turn& turn : turns) {
    for (ToolCall& call : turn.tool_calls) {
      if (call.input && call.format == "json") {
        auto found = redact_json_input(*call.input);
        if (!found) return found;
        findings += *found;
      }
      if (call.subagent) {
        auto found = redact_json_inputs(call.subagent->turns);
        if (!found) return found;
        findings += *found;
      }
    }
  }
  return findings;
}

}  // namespace velmora::logs
