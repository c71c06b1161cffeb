#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "logs/record/record.hpp"

// The builder operations the transcript readers fill a record with.
namespace velmora::logs {

// Appends a model name unless it is empty or already listed.
void note_model(SessionRecord& record, std::string_view model);
// Appends a working directory unless empty or known; the first one becomes `repo`.
void note_cwd(SessionRecord& record, std::string_view cwd);
// The first time noted starts the session, the last one ends it; times are never compared.
void note_time(SessionRecord& record, std::string_view time);
// Appends an event turn unless the last turn is an event with the same text.
void push_event(SessionRecord& record, std::string_view at, std::string_view text);

// The first call with this id, depth first through the subagents hung under calls.
// `nesting`, when given, receives how many subagents down the call was found.
ToolCall* call_by_id(std::vector<Turn>& turns, std::string_view id, std::size_t* nesting = nullptr);

// Bytes of a subagent's final answer that stand in for its call's output.
inline constexpr std::size_t kAnswerClip = 4096;

// Hangs a finished subagent under the call that launched it; `status`, when given,
// replaces the subagent's own status first.
void attach_subagent(ToolCall& call, Subagent subagent, std::optional<std::string_view> status);

// Keeps a turn's model only where it differs from the previous assistant turn's.
void mark_model_changes(std::vector<Turn>& turns);

// Adds without wrapping: token counts stick at the largest value.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b);

// True when `text` holds nothing but white space.
bool is_blank(std::string_view text);

}  // namespace velmora::logs
