#include <string.h>

#include "ascii.hpp"
#include "scan.hpp"

namespace velmora_redact::patterns {
namespace {

// Both header segments begin with the Base64url form of `{"`.
constexpr std::string_view kSegmentStart = "eyJ";
constexpr std::size_t kMinTail = 10;

std::size_t key_run_end(std::string_view text, std::size_t i) {
  while (i < text.size() && ascii::is_key(text[i])) ++i;
  return i;
}

// End of a segment starting at `i` that is followed by a dot, or npos.
std::size_t dotted_segment_end(std::string_view text, std::size_t i, bool header) {
  if (header && text.substr(i, kSegmentStart.size()) != kSegmentStart) return std::string_view::npos;
  const std::size_t end = key_run_end(text, i);
  const std::size_t need = (header ? kSegmentStart.size() : 0) + kMinTail;
  if (end - i < need || end >= text.size() || text[end] != '.') return std::string_view::npos;
  return end;
}

}  // namespace

std::optional<Match> scan_jwt(std::string_view text, std::size_t from) {
  std::size_t pos = from;
  while (pos < text.size()) {
    const void* hit = memmem(text.data() + pos, text.size() - pos, kSegmentStart.data(), kSegmentStart.size());
    if (hit == nullptr) return std::nullopt;
    const std::size_t start = static_cast<const char*>(hit) - text.data();
    // The first segment runs to the end of its key characters whatever its start inside
    // them, so when this start fails every later start in the same run fails too.
    const std::size_t first_end = key_run_end(text, start);
    if (dotted_segment_end(text, start, true) == first_end) {
      const std::size_t second_end = dotted_segment_end(text, first_end + 1, true);
      if (second_end != std::string_view::npos) {
        const std::size_t third_end = key_run_end(text, second_end + 1);
        if (third_end - (second_end + 1) >= kMinTail) return Match{start, third_end};
      }
    }
    pos = first_end;
  }
  return std::nullopt;
}

}  // namespace velmora_redact::patterns
