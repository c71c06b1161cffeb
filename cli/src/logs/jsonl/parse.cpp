#include "logs/jsonl/parse.hpp"

#include <charconv>
#include <cstdint>

namespace velmora::logs::jsonl {
namespace {

bool is_number_byte(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// An integer literal (no fraction, no exponent) outside the signed and unsigned 64-bit ranges.
bool is_big_integer(std::string_view token) {
  if (token.find_first_of(".eE") != std::string_view::npos) return false;
  const char* end = token.data() + token.size();
  if (token.starts_with('-')) {
    std::int64_t value = 0;
    return std::from_chars(token.data(), end, value).ec == std::errc::result_out_of_range;
  }
  std::uint64_t value = 0;
  return std::from_chars(token.data(), end, value).ec == std::errc::result_out_of_range;
}

}  // namespace

std::optional<std::string> widen_big_integers(std::string_view text) {
  std::string out;
  std::size_t copied = 0;  // text before this offset is already in `out`
  bool changed = false;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
    std::size_t end = i;
    while (end < text.size() && is_number_byte(text[end])) ++end;
    if (is_big_integer(text.substr(i, end - i))) {
      out.append(text.substr(copied, end - copied));
      out.append("e0");
      copied = end;
      changed = true;
    }
    i = end - 1;
  }
  if (!changed) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

std::optional<simdjson::dom::element> parse_value(simdjson::dom::parser& parser, std::string_view text, bool padded) {
  simdjson::dom::element value;
  const simdjson::error_code error = parser.parse(text.data(), text.size(), !padded).get(value);
  if (error == simdjson::SUCCESS) return value;
  if (error != simdjson::NUMBER_ERROR) return std::nullopt;
  const std::optional<std::string> widened = widen_big_integers(text);
  if (!widened || parser.parse(*widened).get(value) != simdjson::SUCCESS) return std::nullopt;
  return value;
}

}  // namespace velmora::logs::jsonl
