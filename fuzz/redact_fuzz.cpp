// Redaction: both entry points agree, and a second pass finds nothing new.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <velmora_redact/redact.hpp>

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "redaction check failed: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto copied = velmora_redact::redact(text, false);
  std::string in_place(text);
  const auto found = velmora_redact::redact_in_place(in_place, false);

  require(copied.has_value() == found.has_value(), "both succeed or both fail");
  if (!copied) {
    require(in_place == text, "a failed call leaves the text alone");
    require(copied.error().message() == found.error().message(), "both fail alike");
    return 0;
  }
  require(copied->findings == *found, "same findings");
  require(copied->text == in_place, "same text");

  // Markers are what a pass writes; without one in the input, nothing a pass left can be new.
  if (text.find("[REDACTED:") == std::string_view::npos) {
    const auto again = velmora_redact::redact(copied->text, false);
    require(again.has_value() && again->findings.empty(), "a second pass finds nothing new");
  }
  const auto blocked = velmora_redact::redact(text, true);
  require(blocked.has_value() == copied->findings.empty(), "blocking refuses exactly texts with findings");
  return 0;
}
