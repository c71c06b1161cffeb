#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace velmora::logs {

// The regular files ending in ".jsonl" (any letter case) under `folder`, sorted by path.
// `max_depth` limits the walk: 1 looks only at the folder's own entries. Anything that
// cannot be read is skipped; a missing or unreadable folder gives an empty list.
std::vector<std::filesystem::path> session_files(const std::filesystem::path& folder,
                                                 std::optional<std::size_t> max_depth = std::nullopt);

}  // namespace velmora::logs
