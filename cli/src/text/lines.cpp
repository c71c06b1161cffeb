/*
 * Splits text into views that point into the caller's buffer, so the result must not outlive that
 * buffer.
 */
#include "text/lines.hpp"

namespace velmora {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    std::string_view line = text.substr(start, (last ? text.size() : end) - start);
    // Runs on the last piece too, so a final "\r" without "\n" is also dropped.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (last) return lines;
    start = end + 1;
  }
}

}  // namespace velmora
