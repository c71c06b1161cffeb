/*
 * Reads the telemetry variable and quotes its value for display. A value that passes the UTF-8
 * check in `environment_value` can go into JSON and through the decoder in `debug_quoted`.
 */
#include "telemetry/environment.hpp"

#include <fmt/format.h>

#include "text/utf8.hpp"

namespace velmora::telemetry {

std::optional<std::string> environment_value(const auth::Env& env) {
  auto value = env(kTelemetryVar);
  if (!value || !utf8::valid(*value)) return std::nullopt;
  return value;
}

std::string debug_quoted(std::string_view value) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < value.size();) {
    const std::size_t start = pos;
    // Moves `pos` past one character, so `start` to `pos` spans its bytes.
    const char32_t c = utf8::next_scalar(value, pos);
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (c < 0x20 || (c >= 0x7f && c < 0xa0)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          out.append(value.substr(start, pos - start));
        }
    }
  }
  return out + "\"";
}

}  // namespace velmora::telemetry
