/*
 * Shortens turns in place, either to a detail level or to a byte limit, and follows each call into
 * its subagent's turns by recursion. Summary cuts count characters and respect secrets, while
 * clipping counts bytes and acts only above kTurnTextClip.
 */
#include "logs/cap/reduce.hpp"

#include <algorithm>

#include <velmora_redact/redact.hpp>

#include "logs/clean/clip.hpp"
#include "text/utf8.hpp"

namespace velmora::logs {
namespace {

// A secret the cut runs through goes whole: a piece of it could no longer be told for one.
void cut_to_summary(std::string& text) {
  const std::size_t kept = utf8::prefix_scalars(text, kSummaryChars).size();
  // `kept` is a byte offset found by counting characters: 1999 'a' and a two-byte character give
  // 2001. The head may end earlier than that when a secret spans the cut.
  if (kept < text.size()) text.resize(velmora_redact::cut_around_secrets(text, {kept, text.size()}).head_end);
}

}  // namespace

void detail_turns(std::vector<Turn>& turns, Detail detail) {
  // Reasoning turns go first, taking their calls and subagents along, so the loop below handles
  // only what stays.
  std::erase_if(turns, [](const Turn& turn) { return turn.role == Role::Reasoning; });
  for (Turn& turn : turns) {
    for (ToolCall& call : turn.tool_calls) {
      if (call.subagent) {
        detail_turns(call.subagent->turns, detail);
        if (detail == Detail::Summary && call.subagent->description) cut_to_summary(*call.subagent->description);
      }
      call.format.reset();
      call.path.reset();
      call.input.reset();
      call.output.reset();
      call.status.reset();
      call.exit_code.reset();
    }
    if (detail == Detail::Summary) truncate_text(turn);
  }
}

void truncate_text(Turn& turn) { cut_to_summary(turn.text); }

namespace {

void clip_long(std::string& text) {
  if (text.size() > kTurnTextClip) text = clean::clip(text, kTurnTextClip);
}

}  // namespace

void clip_turns(std::vector<Turn>& turns) {
  for (Turn& turn : turns) {
    clip_long(turn.text);
    for (ToolCall& call : turn.tool_calls) {
      if (call.path) clip_long(*call.path);
      if (call.subagent) {
        if (call.subagent->description) clip_long(*call.subagent->description);
        clip_turns(call.subagent->turns);
      }
    }
  }
}

void clip_record(SessionRecord& record) {
  clip_long(record.repo);
  if (record.branch) clip_long(*record.branch);
  clip_turns(record.turns);
}

}  // namespace velmora::logs
