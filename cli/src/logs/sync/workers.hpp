#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmora::logs {

// The most threads that read sessions at once.
inline constexpr std::size_t kMaxSyncWorkers = 64;

// How many threads read sessions: the setting (VELMORA_SYNC_WORKERS) when it is a whole
// number from 1 to kMaxSyncWorkers, otherwise the usable cores, at most kMaxSyncWorkers.
std::size_t sync_workers(std::optional<std::string_view> setting, std::size_t cores);

}  // namespace velmora::logs
