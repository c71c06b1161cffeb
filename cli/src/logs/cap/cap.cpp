#include "logs/cap/cap.hpp"

#include <fmt/format.h>

#include "logs/cap/reduce.hpp"
#include "logs/record/build.hpp"
#include "logs/record/serialise.hpp"

namespace velmora::logs {
namespace {

// Main-session turns are dropped down to a little below the cap, leaving room for the mark.
constexpr std::int64_t kTargetBytes = kCapBytes - 256;
constexpr std::int64_t kTargetEscaped = kCapEscaped - 512;
// Room kept for the cut mark of each trimmed subagent.
constexpr std::int64_t kMarkBytes = 160;
constexpr std::int64_t kMarkEscaped = 320;

bool within_cap(const Size& size) {
  return size.bytes <= static_cast<std::uint64_t>(kCapBytes) && size.escaped <= static_cast<std::uint64_t>(kCapEscaped);
}

// Takes one dropped turn of this measure, with the comma that separated it, off the excess.
void shed(Excess& excess, const Size& size) {
  excess.bytes -= static_cast<std::int64_t>(size.bytes) + 1;
  excess.escaped -= static_cast<std::int64_t>(size.escaped) + 1;
}

// Replaces turns [from, to) by one event turn saying how many went; the mark takes the
// time of the first dropped turn that has one.
void replace_with_mark(std::vector<Turn>& turns, std::size_t from, std::size_t to, std::string text) {
  std::string_view at;
  for (std::size_t i = from; i < to; ++i) {
    if (turns[i].at) {
      at = *turns[i].at;
      break;
    }
  }
  Turn mark = Turn::make(Role::Event, at, std::move(text));
  turns.erase(turns.begin() + static_cast<std::ptrdiff_t>(from), turns.begin() + static_cast<std::ptrdiff_t>(to));
  turns.insert(turns.begin() + static_cast<std::ptrdiff_t>(from), std::move(mark));
}

// The turn a trimmed subagent must keep: its last non-blank answer, else its last turn.
std::size_t kept_turn(const std::vector<Turn>& turns) {
  for (std::size_t i = turns.size(); i-- > 0;) {
    if (turns[i].role == Role::Assistant && !is_blank(turns[i].text)) return i;
  }
  return turns.size() - 1;
}

}  // namespace

Size cap(SessionRecord& record) {
  // Each turn's measure is kept from the whole record's, so dropping turns needs no second count.
  std::vector<Size> turn_sizes;
  Size size = measure(record, turn_sizes);
  if (within_cap(size)) return size;

  Excess excess{static_cast<std::int64_t>(size.bytes) - kCapBytes, static_cast<std::int64_t>(size.escaped) - kCapEscaped};
  std::uint64_t dropped = 0;
  trim_subagents(record.turns, excess, dropped);
  // Without a dropped turn the record is as measured: no need to count it again.
  if (dropped > 0) {
    record.truncated = true;
    record.omitted_subagent_turns += dropped;
    size = measure(record, turn_sizes);
    if (within_cap(size)) return size;
  }

  // With two or more turns the opening turn stays: it says what the session was about.
  const std::size_t start = record.turns.size() >= 2 ? 1 : 0;
  excess = {static_cast<std::int64_t>(size.bytes) - kTargetBytes, static_cast<std::int64_t>(size.escaped) - kTargetEscaped};
  std::size_t end = start;
  while (end < record.turns.size()) {
    shed(excess, turn_sizes[end]);
    ++end;
    if (excess.settled()) break;
  }
  const std::size_t count = end - start;
  if (count > 0) {
    replace_with_mark(record.turns, start, end,
                      fmt::format("{} earlier turn(s) omitted to fit the upload size cap", count));
    record.omitted_turns += count;
  }
  record.truncated = true;

  size = measure(record);
  if (within_cap(size)) return size;
  shrink_turns(record.turns);
  return measure(record);
}

void trim_subagents(std::vector<Turn>& turns, Excess& excess, std::uint64_t& dropped) {
  for (Turn& turn : turns) {
    for (ToolCall& call : turn.tool_calls) {
      if (excess.settled()) return;
      if (!call.subagent || call.subagent->turns.size() < 2) continue;
      Subagent& subagent = *call.subagent;
      const std::size_t keep = kept_turn(subagent.turns);
      if (keep > 0) {
        excess.bytes += kMarkBytes;
        excess.escaped += kMarkEscaped;
        std::size_t end = 0;
        while (end < keep) {
          shed(excess, measure(subagent.turns[end]));
          ++end;
          if (excess.settled()) break;
        }
        replace_with_mark(subagent.turns, 0, end,
                          fmt::format("{} earlier turn(s) of this subagent omitted to fit the upload size cap", end));
        subagent.truncated = true;
        subagent.omitted_turns += end;
        dropped += end;
      }
      trim_subagents(subagent.turns, excess, dropped);
    }
  }
}

void shrink_turns(std::vector<Turn>& turns) {
  for (Turn& turn : turns) {
    truncate_text(turn);
    for (ToolCall& call : turn.tool_calls) {
      call.input.reset();
      call.output.reset();
      if (call.subagent) shrink_turns(call.subagent->turns);
    }
  }
}

}  // namespace velmora::logs
