#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "logs/jsonl/lines.hpp"
#include "logs/record/record.hpp"

// The Claude Code transcript reader: one JSON Lines session file into a record.
namespace velmora::logs::claude {

// The record of a transcript text, or nothing when no user or assistant line names a session.
std::optional<SessionRecord> collect(std::string_view text);

// The same, streamed from the file at `path`.
std::expected<SessionRecord, jsonl::ReadFailure> read(const std::filesystem::path& path);

// One of "running", "completed", "stopped", "failed" for a status Claude Code reports.
std::optional<std::string_view> subagent_status(std::string_view word);

// Records the status of every task notification found in the raw text of one line.
void note_notifications(SessionRecord& record, std::string_view line);

// The turn that collects the blocks of one assistant message, made on first sight.
std::size_t assistant_turn(SessionRecord& record, std::map<std::string, std::size_t, std::less<>>& turn_of_message,
                           std::string_view message_id, std::string_view at);

}  // namespace velmora::logs::claude
