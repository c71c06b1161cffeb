/*
 * Turns a conversations document into conversations: scan_array hands over the raw text of one
 * array element at a time, one reused simdjson parser builds its tree, and the reader for the
 * given shape turns that into a conversation or skips it. Syntax errors end the whole parse with a
 * message.
 */
#include "chat_export/parse.hpp"

#include <fmt/format.h>
#include <simdjson.h>

#include "chat_export/array_scan.hpp"
#include "chat_export/shapes.hpp"

namespace velmora::chat_export {
namespace {

static_assert(kParsePadding >= simdjson::SIMDJSON_PADDING);

std::string not_json(std::string_view why) { return fmt::format("conversations.json is not valid JSON: {}", why); }

}  // namespace

std::expected<std::vector<Conversation>, std::string> parse(ChatShape shape, const std::string& bytes) {
  // The reader may look a little past the end of what it parses.
  simdjson::padded_string copy;
  std::string_view text = bytes;
  if (bytes.capacity() < bytes.size() + simdjson::SIMDJSON_PADDING) {
    copy = simdjson::padded_string(bytes);
    text = copy;
  }

  // Each element is parsed on its own into a small tree, read, and dropped.
  simdjson::dom::parser parser;
  const auto read = shape == ChatShape::ChatGpt ? chatgpt_conversation : claude_conversation;
  std::vector<Conversation> conversations;
  auto top = scan_array(text, [&](std::string_view raw) -> std::optional<std::string> {
    simdjson::dom::element element;
    // The tree lives in the parser and is replaced by the next parse, so nothing that read returns
    // may point into it. The false stops simdjson from making its own padded copy.
    if (auto error = parser.parse(raw.data(), raw.size(), false).get(element)) {
      return std::string(simdjson::error_message(error));
    }
    if (auto conversation = read(element)) conversations.push_back(std::move(*conversation));
    return std::nullopt;
  });
  if (!top) return std::unexpected(not_json(top.error()));
  if (*top == TopLevel::Other) {
    // Parsing the whole text separates broken JSON such as {"a": from valid JSON such as 42, which
    // get different messages.
    simdjson::dom::element whole;
    if (auto error = parser.parse(text.data(), text.size(), false).get(whole)) {
      return std::unexpected(not_json(simdjson::error_message(error)));
    }
    return std::unexpected(std::string("conversations.json is not an array of conversations"));
  }
  return conversations;
}

}  // namespace velmora::chat_export
