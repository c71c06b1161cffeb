#include "logs/clean/clip.hpp"

#include <fmt/format.h>
#include <velmora_redact/redact.hpp>

#include "text/utf8.hpp"

namespace velmora::logs::clean {

std::string clip(std::string_view text, std::uint64_t budget) {
  if (text.size() <= budget) return std::string(text);
  const std::size_t half = static_cast<std::size_t>(budget / 2);
  // A character straddling either cut belongs to neither side and is counted as omitted, and
  // so does a secret a cut runs through: a piece of it could no longer be told for one.
  const auto [head_end, tail_start] = velmora_redact::cut_around_secrets(
      text, {utf8::floor_boundary(text, half), utf8::ceil_boundary(text, text.size() - half)});
  const std::string_view head = text.substr(0, head_end);
  const std::string_view tail = text.substr(tail_start);
  // Built in place: formatting the whole would copy head and tail twice.
  const std::string marker = fmt::format("\n\u2026 {} bytes omitted \u2026\n", tail_start - head_end);
  std::string out;
  out.reserve(head.size() + marker.size() + tail.size());
  return out.append(head).append(marker).append(tail);
}

}  // namespace velmora::logs::clean
