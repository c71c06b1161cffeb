/*
 * Builds a heartbeat for an install that has an id, reducing the count to a size class: 99 gives
 * 1, 100 gives 2.
 */
#include "velmora_telemetry/live_map.hpp"

namespace velmora_telemetry {

std::optional<Heartbeat> LiveMap::heartbeat(Version version, std::uint8_t value, std::uint64_t count) const {
  if (!install_id) return std::nullopt;
  const std::uint8_t size_class = count < 10 ? 0 : count < 100 ? 1 : 2;
  return Heartbeat{*install_id, std::move(version), 1, value, size_class};
}

}  // namespace velmora_telemetry
