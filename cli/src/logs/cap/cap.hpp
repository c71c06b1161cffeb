#pragma once

#include <cstdint>
#include <vector>

#include "logs/record/record.hpp"
#include "logs/record/serialise.hpp"

// The upload size cap: drops subagent turns, then main-session turns, then shortens what
// is left, so that the serialised record and its escaped form fit under fixed limits.
namespace velmora::logs {

inline constexpr std::int64_t kCapBytes = 786432;
inline constexpr std::int64_t kCapEscaped = 1015808;

// Bytes still to shed, over the serialised and over the escaped limit; may be negative.
struct Excess {
  std::int64_t bytes = 0;
  std::int64_t escaped = 0;
  bool settled() const { return bytes <= 0 && escaped <= 0; }
};

// Fits the record under the cap, setting its truncation counters. Returns the measure of
// the record as it leaves, so a later step need not count it again.
Size cap(SessionRecord& record);

// Drops the oldest turns of subagents, oldest subagent first, until `excess` is settled;
// `dropped` grows by the number of turns dropped.
void trim_subagents(std::vector<Turn>& turns, Excess& excess, std::uint64_t& dropped);

// The last resort: every text cut to 2000 characters, every call's input and output gone.
void shrink_turns(std::vector<Turn>& turns);

}  // namespace velmora::logs
