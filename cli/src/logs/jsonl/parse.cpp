#include "logs/jsonl/parse.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <tuple>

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

std::optional<std::string> replace_lone_surrogates(std::string_view text) {
  const auto unit_at = [&](std::size_t at) -> std::optional<unsigned> {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
    unsigned unit = 0;
    const auto [end, ec] = std::from_chars(text.data() + at + 2, text.data() + at + 6, unit, 16);
    if (ec != std::errc() || end != text.data() + at + 6) return std::nullopt;
    return unit;
  };
  const auto is_high = [](unsigned u) { return u >= 0xD800 && u <= 0xDBFF; };
  const auto is_low = [](unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; };
  std::string out;
  std::size_t copied = 0;  // text before this offset is already in `out`
  bool changed = false;
  // Backslashes only occur inside strings, two bytes per escape.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    const std::optional<unsigned> unit = unit_at(i);
    if (!unit) {
      ++i;
      continue;
    }
    if (is_high(*unit)) {
      if (const auto next = unit_at(i + 6); next && is_low(*next)) {
        i += 11;  // a proper pair
        continue;
      }
    } else if (!is_low(*unit)) {
      i += 5;
      continue;
    }
    out.append(text.substr(copied, i - copied));
    out.append("\\ufffd");
    copied = i + 6;
    changed = true;
    i += 5;
  }
  if (!changed) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

std::optional<simdjson::dom::element> parse_value(simdjson::dom::parser& parser, std::string_view text, bool padded) {
  // The parser grows to exactly each new longest text; growing it geometrically instead
  // saves a reallocation, and a first touch of fresh pages, per new longest line. What
  // cannot be had here is left to the parse, which sizes itself or reports it.
  if (text.size() > parser.capacity()) {
    const std::size_t grown = std::min(std::max(text.size(), 2 * parser.capacity()), parser.max_capacity());
    if (grown > text.size() && parser.allocate(grown) == simdjson::SUCCESS) std::ignore = parser.doc.allocate(grown);
  }
  simdjson::dom::element value;
  simdjson::error_code error = parser.parse(text.data(), text.size(), !padded).get(value);
  // JSON the parser refuses: each repair is made once, when the parser names its cause.
  std::optional<std::string> repaired;
  bool widened = false;
  bool surrogates = false;
  while (error != simdjson::SUCCESS) {
    const std::string_view current = repaired ? std::string_view(*repaired) : text;
    std::optional<std::string> next;
    if (error == simdjson::NUMBER_ERROR && !widened) {
      widened = true;
      next = widen_big_integers(current);
    } else if (error == simdjson::STRING_ERROR && !surrogates) {
      surrogates = true;
      next = replace_lone_surrogates(current);
    }
    if (!next) return std::nullopt;
    repaired = std::move(next);
    error = parser.parse(*repaired).get(value);
  }
  return value;
}

}  // namespace velmora::logs::jsonl
