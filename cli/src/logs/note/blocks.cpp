/*
 * Renders one conversation turn as Markdown. turn_block picks the shape by role and sends text
 * through message and each assistant tool call through tool_call, which either prints fenced input
 * and output or hands over to subagent_section for a quoted summary. Limits travels down this path
 * and sets how far each piece is clipped. A non-empty block ends with a blank line, so callers can
 * join blocks without adding separators.
 */
#include "logs/note/blocks.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "logs/clean/clip.hpp"
#include "logs/note/text.hpp"
#include "logs/record/build.hpp"
#include "logs/record/record.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::note {
namespace {

// Least number of bytes a subagent's final answer may take, even when the tool input budget is
// lower. It has an effect only for a tool_input below 256.
constexpr std::uint64_t kMinFinalAnswer = 256;

// Works byte by byte, which leaves UTF-8 sequences whole as long as `from` is ASCII. The reserve
// is only a starting size, since `to` may be longer than one byte.
std::string replaced(std::string text, char from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == from) {
      out += to;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// An odd count means the last fence is still open; callers use this to decide whether to add a
// closing one.
std::size_t fence_lines(std::string_view text) {
  std::size_t n = 0;
  for (const auto line : lines(text)) n += is_fence(line) ? 1 : 0;
  return n;
}

// " · 2025-03-04 05:06:07" from "2025-03-04T05:06:07.123Z"; empty when nothing is left.
std::string stamp(const std::optional<std::string>& at) {
  if (!at) return "";
  std::string_view when = *at;
  while (when.ends_with('Z')) when.remove_suffix(1);
  // Without a '.', find returns npos and substr keeps the whole text.
  when = when.substr(0, when.find('.'));
  std::string shown(when);
  if (const auto t = shown.find('T'); t != std::string::npos) shown[t] = ' ';
  return shown.empty() ? "" : " \u00b7 " + shown;
}

// Empty when a time is missing, cannot be parsed, or the end lies before the start. Above an hour
// the seconds are dropped: 3725 s gives 3725 / 3600 = 1 and 125 / 60 = 2, shown as "1h 02m".
std::string run_time(const Subagent& subagent) {
  if (!subagent.started_at || !subagent.ended_at) return "";
  const auto start = epoch_seconds(*subagent.started_at);
  const auto end = epoch_seconds(*subagent.ended_at);
  if (!start || !end || *end < *start) return "";
  const std::int64_t s = *end - *start;
  if (s < 60) return fmt::format("{}s", s);
  if (s < 3600) return fmt::format("{}m {:02}s", s / 60, s % 60);
  return fmt::format("{}h {:02}m", s / 3600, (s % 3600) / 60);
}

std::string quoted_lines(std::string_view text) {
  std::string out;
  for (const auto line : lines(text)) out += fmt::format("> {}\n", line);
  return out;
}

std::string subagent_section(const Subagent& subagent, const Limits& limits) {
  std::vector<std::string> parts;
  std::string name = one_line(subagent.name);
  // The name is set in bold, and an asterisk inside it could end the bold early.
  std::erase(name, '*');
  parts.push_back(fmt::format("**{}**", name));
  if (!subagent.models.empty()) parts.push_back(fmt::format("{}", fmt::join(subagent.models, ", ")));
  if (auto took = run_time(subagent); !took.empty()) parts.push_back(std::move(took));
  const Totals& t = subagent.totals;
  // Saturating sums keep huge counts from wrapping round to a small total. Reasoning tokens are
  // not part of this figure.
  const std::uint64_t tokens = saturating_add(saturating_add(t.input_tokens, t.output_tokens),
                                              saturating_add(t.cache_read_tokens, t.cache_creation_tokens));
  if (tokens != 0) parts.push_back(grouped(tokens) + " tokens");
  if (t.cost_usd) parts.push_back(dollars(*t.cost_usd));
  if (subagent.status) parts.push_back(*subagent.status);

  std::string out = fmt::format("> \U0001F916 {}\n", fmt::join(parts, " \u00b7 "));
  if (subagent.description) {
    out += fmt::format("> _{}_\n", replaced(one_line(*subagent.description), '_', "\\_"));
  }
  std::size_t calls = 0;
  // Counts the calls made directly in this subagent's turns, not those of subagents nested below
  // them.
  for (const auto& turn : subagent.turns) calls += turn.tool_calls.size();
  std::string counts = fmt::format("{} turn(s), {} tool call(s)", subagent.turns.size(), calls);
  if (subagent.truncated) {
    counts += fmt::format(", {} more left out to fit the upload size cap", subagent.omitted_turns);
  }
  out += fmt::format("> {}\n", counts);

  // Searches from the end for the last assistant turn with text, so a closing turn that holds only
  // tool calls or whitespace does not hide the answer.
  const auto last = std::find_if(subagent.turns.rbegin(), subagent.turns.rend(), [](const Turn& turn) {
    return turn.role == Role::Assistant && !is_blank(turn.text);
  });
  if (last != subagent.turns.rend()) {
    const std::string answer =
        clean::clip(utf8::trim(last->text), std::max(limits.tool_input, kMinFinalAnswer));
    out += ">\n";
    out += quoted_lines(answer);
    // Counted on the clipped answer, because clipping can cut off a closing fence. The added fence
    // carries "> " so that it closes the block inside the quote.
    if (fence_lines(answer) % 2 == 1) out += "> ```\n";
  }
  out += "\n";
  return out;
}

std::string tool_call(const ToolCall& call, const Limits& limits) {
  // A backtick in the name would end the code span, so it becomes an apostrophe; the path gets the
  // same treatment.
  std::string out = fmt::format("- `{}`", replaced(call.name, '`', "'"));
  if (call.path) out += fmt::format(" `{}`", replaced(one_line(*call.path), '`', "'"));
  if (call.status) out += fmt::format(" \u00b7 {}", *call.status);
  if (call.exit_code) out += fmt::format(" \u00b7 exit {}", *call.exit_code);
  out += "\n\n";
  // The subagent's summary takes the place of the call's own input and output.
  if (call.subagent) {
    out += subagent_section(*call.subagent, limits);
    return out;
  }
  if (call.input) {
    std::string_view language = "text";
    if (call.format) language = *call.format == "shell" ? std::string_view("sh") : std::string_view(*call.format);
    out += fenced(language, clean::clip(*call.input, limits.tool_input));
  }
  // A zero budget leaves the output out altogether, without an empty block.
  if (call.output && limits.tool_output != 0) out += fenced("text", clean::clip(*call.output, limits.tool_output));
  return out;
}

}  // namespace

std::string dollars(double cost) { return fmt::format("${:.4f}", cost); }

std::string message(std::string_view text, std::uint64_t budget) {
  std::string out = clean::clip(utf8::trim(text), budget);
  // Must follow the clip, which may have removed the closing fence. The fence and the line breaks
  // come on top of the budget.
  if (fence_lines(out) % 2 == 1) out += "\n```";
  out += "\n\n";
  return out;
}

std::string fenced(std::string_view language, std::string_view text) {
  while (text.ends_with('\n')) text.remove_suffix(1);
  std::string out = fmt::format("```{}\n", language);
  for (const auto line : lines(text)) {
    // A fence line inside would end the block early; the invisible space keeps it text.
    if (is_fence(line)) out += "\u200b";
    out += line;
    out += '\n';
  }
  out += "```\n\n";
  return out;
}

std::string turn_block(const Turn& turn, const Limits& limits) {
  const std::string when = stamp(turn.at);
  switch (turn.role) {
    case Role::User:
      // A user turn without text gives no block, and tool calls on a user turn are not rendered.
      if (is_blank(turn.text)) return "";
      return fmt::format("**User**{}\n\n", when) + message(turn.text, limits.message);
    case Role::Assistant: {
      std::string out;
      // The heading depends on the text but the calls do not, so a turn with only tool calls shows
      // them without a heading.
      if (!is_blank(turn.text)) out = fmt::format("**Assistant**{}\n\n", when) + message(turn.text, limits.message);
      for (const auto& call : turn.tool_calls) out += tool_call(call, limits);
      return out;
    }
    case Role::Reasoning:
      // Reasoning and event turns have no blank check, so they give a block even for blank text.
      return fmt::format("_Reasoning{}_\n\n", when) +
             quoted_lines(clean::clip(utf8::trim(turn.text), limits.message)) + "\n";
    case Role::Event:
      return fmt::format("_\u2014 {}{} \u2014_\n\n", one_line(turn.text), when);
  }
  return "";
}

}  // namespace velmora::logs::note
