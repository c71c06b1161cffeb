/*
 * Splits the text of a JSON array into its elements without parsing them. scan_array walks the
 * outer punctuation with one forward-moving position, asks element_end where each element stops
 * and passes the raw slice to the visitor. Its own errors name a byte offset, while a visitor's
 * message is returned unchanged.
 */
#include "chat_export/array_scan.hpp"

#include <cstring>

#include <fmt/format.h>

namespace velmora::chat_export {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_space(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_space(text[pos])) ++pos;
  return pos;
}

// Index just past the string whose opening quote is at `open`, or npos when it never closes.
std::size_t string_end(std::string_view text, std::size_t open) {
  for (std::size_t from = open + 1; from < text.size();) {
    const void* found = std::memchr(text.data() + from, '"', text.size() - from);
    if (found == nullptr) return std::string_view::npos;
    const auto quote = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::size_t backslashes = 0;
    while (quote - backslashes > open + 1 && text[quote - backslashes - 1] == '\\') ++backslashes;
    // An even run of backslashes leaves the quote unescaped, an odd run escapes it. In `"a\"b"`
    // the quote at 3 follows one backslash, so the search goes on to the quote at 5 and returns 6.
    if (backslashes % 2 == 0) return quote + 1;
    from = quote + 1;
  }
  return std::string_view::npos;
}

// Index just past the element that starts at `start`: a bracketed value to its matching
// bracket, a string to its closing quote, anything else to the next delimiter.
std::size_t element_end(std::string_view text, std::size_t start) {
  const char first = text[start];
  if (first == '"') return string_end(text, start);
  if (first != '{' && first != '[') {
    std::size_t pos = start;
    while (pos < text.size() && !is_space(text[pos]) && text[pos] != ',' && text[pos] != ']') ++pos;
    // Equals `start` when a delimiter stands there; scan_array reads that as a missing element.
    return pos;
  }
  std::size_t depth = 0;
  for (std::size_t pos = start; pos < text.size(); ++pos) {
    switch (text[pos]) {
      case '"':
        pos = string_end(text, pos);
        if (pos == std::string_view::npos) return pos;
        // string_end points past the closing quote and the loop adds one more; without this step
        // the `}` right after a string would be skipped.
        --pos;
        break;
      case '{':
      case '[':
        ++depth;
        break;
      case '}':
      case ']':
        // Both bracket kinds share one depth. The first character raises it to 1 and reaching 0
        // returns, so it can't wrap below zero.
        if (--depth == 0) return pos + 1;
        break;
      default:
        break;
    }
  }
  return std::string_view::npos;
}

std::unexpected<std::string> broken(std::string_view what, std::size_t at) {
  return std::unexpected(fmt::format("{} at byte {}", what, at));
}

}  // namespace

std::expected<TopLevel, std::string> scan_array(
    std::string_view text, const std::function<std::optional<std::string>(std::string_view element)>& visit) {
  std::size_t pos = skip_space(text, 0);
  if (pos == text.size() || text[pos] != '[') return TopLevel::Other;
  pos = skip_space(text, pos + 1);
  // The empty array is handled apart because in the loop a `]` in place of an element is an error,
  // as in `[1,]`.
  if (pos < text.size() && text[pos] == ']') {
    pos = skip_space(text, pos + 1);
    if (pos != text.size()) return broken("content after the array", pos);
    return TopLevel::Array;
  }
  for (;;) {
    if (pos == text.size()) return broken("the array does not end", pos);
    const std::size_t end = element_end(text, pos);
    if (end == std::string_view::npos) return broken("an element does not end", pos);
    if (end == pos) return broken("an element is missing", pos);
    if (auto problem = visit(text.substr(pos, end - pos))) return std::unexpected(std::move(*problem));
    pos = skip_space(text, end);
    if (pos == text.size()) return broken("the array does not end", pos);
    if (text[pos] == ']') break;
    if (text[pos] != ',') return broken("expected , or ] after an element", pos);
    pos = skip_space(text, pos + 1);
  }
  pos = skip_space(text, pos + 1);
  // By now visit has seen every element, so its effects stand even when this check fails.
  if (pos != text.size()) return broken("content after the array", pos);
  return TopLevel::Array;
}

}  // namespace velmora::chat_export
