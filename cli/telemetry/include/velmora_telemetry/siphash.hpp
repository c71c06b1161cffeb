#pragma once

#include <cstdint>
#include <string_view>

namespace velmora_telemetry {

// A 128-bit SipHash key as two little-endian 64-bit words.
struct SipKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
};

// SipHash-1-3: one compression round per block, three finalisation rounds.
std::uint64_t siphash13(const SipKey& key, std::string_view bytes);

}  // namespace velmora_telemetry
