#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "logs/jsonl/lines.hpp"
#include "logs/record/record.hpp"

// The Codex rollout reader: one JSON Lines rollout into a record.
namespace velmora::logs::codex {

// The record of a rollout text, or nothing when no session_meta line names the session.
std::optional<SessionRecord> collect(std::string_view text);

// The same, streamed from the file at `path`.
std::expected<SessionRecord, jsonl::ReadFailure> read(const std::filesystem::path& path);

}  // namespace velmora::logs::codex
