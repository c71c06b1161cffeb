#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "velmora_telemetry/usage.hpp"

namespace velmora_telemetry {

// What one live-map heartbeat would carry; never serialised by this program.
struct Heartbeat {
  std::string install_id;
  Version version;
  std::uint8_t platform_code = 1;
  std::uint8_t value = 0;
  std::uint8_t size_class = 0;  // 0 below 10, 1 below 100, else 2
};

// The live-map participation of one install.
struct LiveMap {
  std::optional<std::string> install_id;

  // Nothing without an install id.
  std::optional<Heartbeat> heartbeat(Version version, std::uint8_t value, std::uint64_t count) const;
};

}  // namespace velmora_telemetry
