#pragma once

#include <vector>

#include "logs/detail.hpp"
#include "logs/record/record.hpp"

// Reductions of a record's turns to a detail level and to sizes fit for upload.
namespace velmora::logs {

// Characters a turn text keeps at summary detail and in the last resort of the cap.
inline constexpr std::size_t kSummaryChars = 2000;
// Bytes above which a turn text is clipped to its head and tail.
inline constexpr std::size_t kTurnTextClip = 262144;

// Reduces the turns to `detail` (summary or messages): reasoning goes, calls keep only
// their name, id and subagent; at summary texts are cut as well.
void detail_turns(std::vector<Turn>& turns, Detail detail);

// Cuts the turn's text to its first 2000 characters, or to before a secret the cut would
// run through.
void truncate_text(Turn& turn);

// Clips every turn text over 256 KiB, subagents included, and so every tool path and
// subagent description, which no other clip reaches: one string too large to redact
// would keep the session from ever uploading.
void clip_turns(std::vector<Turn>& turns);
// The same for the record's repository and branch, then its turns.
void clip_record(SessionRecord& record);

}  // namespace velmora::logs
