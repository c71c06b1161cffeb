/*
 * Finds and removes tagged blocks by plain, case-sensitive search for "<tag>" and "</tag>", so an
 * opening tag with attributes does not match and nesting is not tracked.
 */
#include "logs/clean/tags.hpp"

#include <fmt/format.h>

namespace velmora::logs::clean {

// The result is a view into `text` and must not outlive it; a missing opening tag gives nullopt,
// an empty block an empty view.
std::optional<std::string_view> inner(std::string_view text, std::string_view tag) {
  const std::string open = fmt::format("<{}>", tag);
  const std::size_t start = text.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t from = start + open.size();
  const std::size_t close = text.find(fmt::format("</{}>", tag), from);
  return text.substr(from, close == std::string_view::npos ? std::string_view::npos : close - from);
}

std::string drop_block(std::string_view text, std::string_view tag) {
  const std::string open = fmt::format("<{}>", tag);
  const std::string close = fmt::format("</{}>", tag);
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t start = text.find(open, pos);
    if (start == std::string_view::npos) break;
    out.append(text.substr(pos, start - pos));
    const std::size_t end = text.find(close, start + open.size());
    if (end == std::string_view::npos) return out;
    // Scanning resumes past the closing tag.
    pos = end + close.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace velmora::logs::clean
