/*
 * Turns a recorded tool result into plain text and reads an exit status from the first line of
 * such text.
 */
#include "logs/tools/claude_result.hpp"

#include <charconv>

#include "logs/jsonl/fields.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::tools {

std::string claude_result_text(std::optional<simdjson::dom::element> content) {
  if (!content) return {};
  std::string_view text;
  if (content->get(text) == simdjson::SUCCESS) return std::string(text);
  simdjson::dom::array blocks;
  if (content->get(blocks) != simdjson::SUCCESS) return {};
  std::string out;
  // A flag, not `out.empty()`, so an empty first text block still gets its line break: "" then "b"
  // gives "\nb".
  bool first = true;
  auto add = [&](std::string_view piece) {
    if (!first) out.push_back('\n');
    first = false;
    out.append(piece);
  };
  for (simdjson::dom::element block : blocks) {
    const std::string_view type = jsonl::str_field(block, "type");
    if (type == "image") {
      add("[image]");
    } else if (type == "text") {
      // A text block without a string "text" adds nothing, not even a line break.
      if (const auto block_text = jsonl::string_member(block, "text")) add(*block_text);
    }
  }
  return out;
}

std::optional<std::int64_t> claude_exit_code(std::string_view text) {
  constexpr std::string_view kPrefix = "Exit code ";
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (!line.starts_with(kPrefix)) return std::nullopt;
  // Trimming lets "Exit code  -2 " give -2.
  std::string_view number = utf8::trim(line.substr(kPrefix.size()));
  // from_chars takes a sign of "-" only; a leading "+" is allowed here too.
  if (number.starts_with('+')) {
    number.remove_prefix(1);
    // Without this check "+-3" would be read as -3, since from_chars accepts the minus sign.
    if (number.starts_with('-')) return std::nullopt;
  }
  if (number.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Trailing characters ("12a") and numbers too big for 64 bits give no status.
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace velmora::logs::tools
