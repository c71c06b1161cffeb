/*
 * Parses a received HTTP/1 head into the first two words of its request line and the Host value.
 * The blank line found by head_end must be present, so a caller collects bytes until it appears.
 * Other header lines are only checked for a colon.
 */
#include "view/head.hpp"

#include <vector>

#include "text/ascii.hpp"
#include "text/utf8.hpp"

namespace velmora::view {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    const auto at = text.find(separator);
    // Without a separator at is npos and substr takes the rest, so even empty text gives one piece
    // and lines.front() below is valid.
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + separator.size());
  }
}

}  // namespace

std::size_t head_end(std::string_view received) { return received.find("\r\n\r\n"); }

std::optional<Head> parse_head(std::string_view received) {
  if (!utf8::valid(received)) return std::nullopt;
  const auto end = head_end(received);
  if (end == std::string_view::npos) return std::nullopt;
  const auto lines = split(received.substr(0, end), kLineEnd);

  const auto words = split(lines.front(), " ");
  // "GET / HTTP/1.1" gives three words; a trailing blank would add an empty fourth and be refused.
  if (words.size() != 3) return std::nullopt;
  const std::string_view version = words[2];
  if (version.size() < 7 || !version.starts_with("HTTP/1.")) return std::nullopt;

  Head head{std::string(words[0]), std::string(words[1]), std::nullopt};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto colon = lines[i].find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    if (lower_ascii(lines[i].substr(0, colon)) != "host") continue;
    // A second Host line makes the head ambiguous, so it is refused, even when both values agree.
    if (head.host) return std::nullopt;
    head.host = std::string(utf8::trim(lines[i].substr(colon + 1)));
  }
  return head;
}

}  // namespace velmora::view
