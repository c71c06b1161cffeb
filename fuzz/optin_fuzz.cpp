// The opt-in file as read from disk.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "logs/optin/read.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)velmora::logs::parse_allowlist(bytes, "opt-in.json");
  return 0;
}
