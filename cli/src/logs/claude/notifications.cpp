/*
 * Finds task notifications in the undecoded text of a transcript line and stores a status for the
 * tool call each one names. Reported words are reduced to a small fixed set through one table,
 * which also serves the status found in tool results.
 */
#include <array>
#include <utility>

#include "logs/claude/collect.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::claude {
namespace {

// Matched exactly, including case. The size must equal the number of rows: a larger one would add
// empty pairs that match an empty word.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kStatusWords = {{
    {"done", "completed"},      {"success", "completed"},   {"complete", "completed"}, {"completed", "completed"},
    {"error", "failed"},        {"failed", "failed"},       {"killed", "stopped"},     {"stopped", "stopped"},
    {"canceled", "stopped"},    {"cancelled", "stopped"},   {"interrupted", "stopped"}, {"forked", "running"},
    {"running", "running"},     {"async_launched", "running"},
}};

// The text of the first <tag>...</tag> of `piece`, trimmed; absent when missing or unclosed.
std::optional<std::string_view> tag_text(std::string_view piece, std::string_view tag) {
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  const std::size_t start = piece.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t from = start + open.size();
  // Searched from behind the opening tag, so an earlier stray closing tag is not taken.
  const std::size_t end = piece.find(close, from);
  if (end == std::string_view::npos) return std::nullopt;
  return utf8::trim(piece.substr(from, end - from));
}

}  // namespace

std::optional<std::string_view> subagent_status(std::string_view word) {
  for (const auto& [reported, status] : kStatusWords) {
    if (reported == word) return status;
  }
  return std::nullopt;
}

void note_notifications(SessionRecord& record, std::string_view line) {
  constexpr std::string_view kOpen = "<task-notification>";
  constexpr std::string_view kClose = "</task-notification>";
  std::size_t at = line.find(kOpen);
  while (at != std::string_view::npos) {
    const std::size_t from = at + kOpen.size();
    // Moves on to the next marker before anything can `continue`, so the loop always advances; the
    // piece ends where that marker starts.
    at = line.find(kOpen, from);
    std::string_view piece = line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    // Without a closing tag find gives npos and the piece stays whole.
    piece = piece.substr(0, piece.find(kClose));
    const auto tool_use_id = tag_text(piece, "tool-use-id");
    const auto status = tag_text(piece, "status");
    if (!tool_use_id || !status) continue;
    // Assigns, so the latest notification wins; an unknown word leaves the earlier status.
    if (const auto word = subagent_status(*status)) record.task_status[std::string(*tool_use_id)] = std::string(*word);
  }
}

}  // namespace velmora::logs::claude
