/*
 * Finds the first `slug=` piece of a URL's query and percent-decodes its value, falling back to
 * the whole URL.
 */
#include "eval/slug.hpp"

#include <optional>

#include "text/utf8.hpp"

namespace velmora::eval {
namespace {

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// "%XX" becomes its byte; "+" and a lone "%" stay as they are.
std::string percent_decoded(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: in "100%" nothing follows the sign, so it is copied.
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_digit(text[i + 1]);
      const auto low = hex_digit(text[i + 2]);
      if (high && low) {
        bytes += static_cast<char>(*high * 16 + *low);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  // Repaired only once all bytes are there, since %C3%A9 gives two bytes that are valid only
  // together.
  return utf8::lossy(bytes);
}

}  // namespace

std::string slug_of(std::string_view url) {
  const std::size_t question = url.find('?');
  if (question == std::string_view::npos) return std::string(url);
  std::string_view query = url.substr(question + 1);
  while (true) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    // Tested at the start of a piece, so `xslug=a` does not match.
    if (piece.starts_with("slug=")) return percent_decoded(piece.substr(5));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::string(url);
}

}  // namespace velmora::eval
