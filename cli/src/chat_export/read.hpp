#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace velmora::chat_export {

// The largest conversations entry read out of an archive: 256 MiB.
inline constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{256} << 20;

// The bytes of the conversations document: a bare ".json" file read whole, or else the
// `conversations.json` of a ZIP archive (at its root, else in the first top-level folder
// by name), inflated into memory up to `max_entry_bytes`. Fails with the message to show.
std::expected<std::string, std::string> read_conversations_json(const std::filesystem::path& path,
                                                                 std::uint64_t max_entry_bytes = kMaxEntryBytes);

}  // namespace velmora::chat_export
