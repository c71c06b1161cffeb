/*
 * Filters text for display by repairing its UTF-8 first and then copying it character by
 * character, with control characters swapped out.
 */
#include "text/printable.hpp"

#include "text/utf8.hpp"

namespace velmora {

std::string printable(std::string_view raw) {
  const std::string decoded = utf8::lossy(raw);
  std::string out;
  out.reserve(decoded.size());
  for (std::size_t pos = 0; pos < decoded.size();) {
    const std::size_t start = pos;
    const char32_t c = utf8::next_scalar(decoded, pos);
    // Tests the decoded scalar, not bytes: C2 9B is caught as 0x9B, while a continuation byte such
    // as 0x82 inside € is left alone.
    const bool control = (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F);
    if (control) {
      utf8::append(out, U'\uFFFD');
    } else {
      out.append(decoded, start, pos - start);
    }
  }
  return out;
}

}  // namespace velmora
