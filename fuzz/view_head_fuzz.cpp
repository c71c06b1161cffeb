// The local viewer's request head, as received from a client.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "view/head.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view received(reinterpret_cast<const char*>(data), size);
  const std::size_t end = velmora::view::head_end(received);
  const auto head = velmora::view::parse_head(received);
  // A head is only ever read up to its blank line.
  if (head && end == std::string_view::npos) {
    std::fprintf(stderr, "a head was parsed without a blank line\n");
    std::abort();
  }
  return 0;
}
