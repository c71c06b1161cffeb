#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace velmora::logs {

// A session file's size and modification time, what the ledger compares.
struct FileStamp {
  std::uint64_t size = 0;
  std::uint64_t mtime_secs = 0;
  std::uint32_t mtime_nanos = 0;
};

// None when the metadata cannot be read or the time lies before 1970.
std::optional<FileStamp> stamp_of(const std::filesystem::path& path);

}  // namespace velmora::logs
