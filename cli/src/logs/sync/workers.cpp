/*
 * Picks the thread count from a strictly read setting, falling back to the core count.
 */
#include "logs/sync/workers.hpp"

#include <algorithm>
#include <charconv>

namespace velmora::logs {

std::size_t sync_workers(std::optional<std::string_view> setting, std::size_t cores) {
  if (setting) {
    std::size_t value = 0;
    const auto [end, ec] = std::from_chars(setting->data(), setting->data() + setting->size(), value);
    // "3x" parses as 3 without an error; the end check rejects it.
    if (ec == std::errc() && end == setting->data() + setting->size() && value >= 1 && value <= kMaxSyncWorkers) {
      return value;
    }
  }
  return std::clamp<std::size_t>(cores, 1, kMaxSyncWorkers);
}

}  // namespace velmora::logs
