#include <string.h>

#include "ascii.hpp"
#include "scan.hpp"

namespace velmora_redact::patterns {
namespace {

// Both header segments begin with the Base64url form of `{"`.
constexpr std::string_view kSegmentStart = "eyJ";
constexpr std::size_t kMinTail = 10;

constexpr ascii::ByteSet kKey = ascii::byte_set(ascii::is_key);

std::size_t key_run_end(std::string_view text, std::size_t i) {
  while (i < text.size() && kKey(text[i])) ++i;
  return i;
}

// Whether the header segment [start, end) is long enough and followed by a dot.
bool dotted_header(std::string_view text, std::size_t start, std::size_t end) {
  return end - start >= kSegmentStart.size() + kMinTail && end < text.size() && text[end] == '.';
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
    const std::size_t second = first_end + 1;
    if (dotted_header(text, start, first_end) && text.substr(second, kSegmentStart.size()) == kSegmentStart) {
      const std::size_t second_end = key_run_end(text, second);
      if (dotted_header(text, second, second_end)) {
        const std::size_t third_end = key_run_end(text, second_end + 1);
        if (third_end - (second_end + 1) >= kMinTail) return Match{start, third_end};
      }
    }
    pos = first_end;
  }
  return std::nullopt;
}

}  // namespace velmora_redact::patterns
