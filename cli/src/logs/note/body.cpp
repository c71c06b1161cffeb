/*
 * Builds the Markdown note for a session within a fixed budget of escaped bytes. body writes the
 * header first and gives what remains to the conversation, which is rendered with ever tighter
 * limits until it fits; if even the last limits are too wide, turns in the middle give way to one
 * line saying so. Redaction then runs over the joined text, and doubled brackets are split last.
 */
#include "logs/note/body.hpp"

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "api/encode.hpp"
#include "logs/note/text.hpp"
#include "logs/record/build.hpp"
#include "logs/record/record.hpp"

namespace velmora::logs::note {
namespace {

// Room kept for the omission line when middle turns are left out.
constexpr std::uint64_t kOmissionRoom = 512;


// The id goes into a link's query, where it must not be able to end the link or add
// parameters: everything outside letters, digits and "-._~" is percent-encoded.
std::string link_to(std::string_view source_id) {
  return "wiki.html?view=sessions&source=" + api::encode_segment(source_id);
}

std::string tool_call_line(const SessionRecord& record) {
  std::map<std::string, std::uint64_t, std::less<>> by_name;
  std::uint64_t total = 0;
  for (const auto& turn : record.turns) {
    for (const auto& call : turn.tool_calls) {
      ++by_name[call.name];
      ++total;
    }
  }
  // Zero calls are still reported, unlike subagents, whose line disappears when there are none.
  if (total == 0) return "- Tool calls: 0\n";
  std::vector<std::pair<std::string, std::uint64_t>> ranked(by_name.begin(), by_name.end());
  // The map yields names in order and the stable sort keeps that order among equal counts, so Bash
  // 1, Read 2, Task 1 becomes Read, Bash, Task.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> shown;
  for (const auto& [name, count] : ranked) shown.push_back(fmt::format("{} \u00d7{}", one_line(name), count));
  return fmt::format("- Tool calls: {} ({})\n", total, fmt::join(shown, ", "));
}

// Counts the subagents started directly by the session's turns, listed by name and not by count.
std::string subagent_line(const SessionRecord& record) {
  std::map<std::string, std::uint64_t, std::less<>> by_name;
  std::uint64_t total = 0;
  for (const auto& turn : record.turns) {
    for (const auto& call : turn.tool_calls) {
      if (!call.subagent) continue;
      ++by_name[call.subagent->name];
      ++total;
    }
  }
  if (total == 0) return "";
  std::vector<std::string> shown;
  for (const auto& [name, count] : by_name) shown.push_back(fmt::format("{} \u00d7{}", name, count));
  return fmt::format("- Subagents: {} ({})\n", total, fmt::join(shown, ", "));
}

// Sums blocks from `from` up to but not including `to`. The budget is in escaped bytes, so plain
// string sizes would not compare with it.
std::uint64_t escaped_sum(const std::vector<std::string>& blocks, std::size_t from, std::size_t to) {
  std::uint64_t sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += escaped_len(blocks[i]);
  return sum;
}

// The blocks of the first rung that fits, or of the last one.
std::pair<std::vector<std::string>, bool> fitted_blocks(const SessionRecord& record, std::uint64_t budget) {
  std::vector<std::string> blocks;
  for (const Limits& limits : kClipLadder) {
    // Each rung renders every turn again from the record, so blocks of the wider rung must not
    // remain.
    blocks.clear();
    for (const auto& turn : record.turns) {
      std::string block = turn_block(turn, limits);
      // Turns that show nothing are dropped here, so an empty vector means there is nothing to
      // show, and later counts are of visible blocks.
      if (!block.empty()) blocks.push_back(std::move(block));
    }
    // With no blocks the sum is 0, which fits even a budget of 0.
    if (escaped_sum(blocks, 0, blocks.size()) <= budget) return {std::move(blocks), true};
  }
  return {std::move(blocks), false};
}

// Keeps a head of at most a third of the budget and the tail that still fits, and says
// how many turns in between are left out.
std::string without_middle(const std::vector<std::string>& blocks, std::uint64_t budget, std::string_view source_id) {
  std::size_t head = 0;
  std::uint64_t head_len = 0;
  // Stops at the first block that would pass a third. With a budget of 48,000 and blocks of 2,100,
  // the head takes 7 blocks (14,700), since 8 would need 16,800.
  while (head < blocks.size() && head_len + escaped_len(blocks[head]) <= budget / 3) {
    head_len += escaped_len(blocks[head]);
    ++head;
  }
  std::size_t tail = blocks.size();  // first block of the tail
  std::uint64_t tail_len = 0;
  while (tail > head) {
    const std::uint64_t next = escaped_len(blocks[tail - 1]);
    // Stopping at the first block that does not fit keeps the tail unbroken. In the same example
    // 15 blocks fit (14,700 + 31,500 + 512 = 46,712) and a sixteenth would pass 48,000. With a
    // budget of 0 both ends stay empty.
    if (head_len + tail_len + next + kOmissionRoom > budget) break;
    tail_len += next;
    --tail;
  }
  std::string out;
  for (std::size_t i = 0; i < head; ++i) out += blocks[i];
  if (tail > head) {
    const std::string where =
        source_id.empty()
            ? std::string("the full transcript is in the session's source (Agent sessions)")
            : fmt::format("open the [full transcript]({}) in Agent sessions", link_to(source_id));
    // The difference counts blocks, so turns that rendered to nothing are not part of the number.
    out += fmt::format("_\u2026 {} turn(s) not shown on this page \u2014 {}._\n\n", tail - head, where);
  }
  for (std::size_t i = tail; i < blocks.size(); ++i) out += blocks[i];
  return out;
}

}  // namespace

std::string header(const SessionRecord& record, std::string_view source_id, const Redact& redact) {
  // When no project can be derived the name is left empty and the sentence reads "in .".
  const std::string project = project_of(record.repo, redact).value_or("");
  std::string out = fmt::format("Coding agent session: {} in {}.\n\n", record.agent, project);
  out += fmt::format("- Agent: {}\n- Session: {}\n- Repo: {}\n", record.agent, record.session_id, record.repo);
  if (record.branch) out += fmt::format("- Branch: {}\n", one_line(*record.branch));
  const auto& start = record.started_at;
  const auto& end = record.ended_at;
  // A range needs two different times; equal times or a single known one are shown as one.
  if (start && end && *start != *end) {
    out += fmt::format("- When: {} to {}\n", *start, *end);
  } else if (start || end) {
    out += fmt::format("- When: {}\n", start ? *start : *end);
  }
  if (!record.models.empty()) out += fmt::format("- Models: {}\n", fmt::join(record.models, ", "));
  std::uint64_t users = 0;
  std::uint64_t assistants = 0;
  for (const auto& turn : record.turns) {
    // User turns count even when blank, while assistant turns need text, so turns that only call
    // tools are left out.
    users += turn.role == Role::User ? 1 : 0;
    assistants += turn.role == Role::Assistant && !is_blank(turn.text) ? 1 : 0;
  }
  out += fmt::format("- Messages: {} user, {} assistant\n", users, assistants);
  out += tool_call_line(record);
  out += subagent_line(record);
  const Totals& t = record.totals;
  out += fmt::format("- Tokens: {} in, {} out, {} cache read, {} cache write, {} reasoning\n", t.input_tokens,
                     t.output_tokens, t.cache_read_tokens, t.cache_creation_tokens, t.reasoning_tokens);
  if (t.cost_usd) out += fmt::format("- Cost: {}\n", dollars(*t.cost_usd));
  out += fmt::format("- Detail: {}\n", detail_word(record.detail));
  if (!source_id.empty()) {
    out += fmt::format("- Source: {} (agent_log)\n", source_id);
    out += fmt::format("- Transcript: [open in Agent sessions]({})\n", link_to(source_id));
  }
  if (record.truncated) {
    out += fmt::format("- Truncated: {} turn(s) removed to fit the upload size cap\n", record.omitted_turns);
    if (record.omitted_subagent_turns != 0) {
      out += fmt::format("- Subagent turns removed to fit: {}\n", record.omitted_subagent_turns);
    }
  }
  out += "\n## Conversation\n\n";
  return out;
}

std::string without_wiki_links(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Looks at the last character written, not the last one read, so longer runs are split
    // throughout: "[[[" becomes "[ [ [".
    if ((c == '[' || c == ']') && !out.empty() && out.back() == c) out.push_back(' ');
    out.push_back(c);
  }
  return out;
}

Redacted body(const SessionRecord& record, const std::optional<std::string>& source_id) {
  return body(record, source_id, note::redact);
}

Redacted body(const SessionRecord& record, const std::optional<std::string>& source_id, const Redact& redact) {
  const std::string_view id = source_id ? std::string_view(*source_id) : std::string_view();
  std::string text = header(record, id, redact);
  const std::uint64_t head_len = escaped_len(text);
  // Both values are unsigned, so subtracting a longer header would wrap to a huge budget. A header
  // of 50,000 against 49,152 gives 0 instead.
  const std::uint64_t budget = head_len > kNoteBudget ? 0 : kNoteBudget - head_len;

  auto [blocks, fits] = fitted_blocks(record, budget);
  // Has to come before the check of `fits`, which is also true for an empty conversation and would
  // then add nothing.
  if (blocks.empty()) {
    text += "_No text turns._\n";
  } else if (fits) {
    for (const auto& block : blocks) text += block;
  } else {
    text += without_middle(blocks, budget, id);
  }
  // Redaction sees the header and conversation as one text, before any brackets are spaced out, so
  // its patterns meet the text unaltered. Brackets that its replacements bring in are still split
  // afterwards.
  auto redacted = redact(text);
  // On failure only the error is passed on, with no part of the note.
  if (!redacted) return redacted;
  return without_wiki_links(*redacted);
}

}  // namespace velmora::logs::note
