/*
 * Compares rendered blocks with their exact Markdown, mostly through turn_block so that headings,
 * clipping, fences and subagent summaries are checked as they combine. Small helpers build tool
 * calls and a subagent, and each test then changes the fields it is about. The two Limits values
 * stand for the roomiest and the tightest rendering.
 */
#include "logs/note/blocks.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "logs/record/record.hpp"

namespace velmora::logs::note {
namespace {

// These equal the first and last rungs of kClipLadder and have to be changed along with them; the
// last has no room for tool output.
constexpr Limits kStep1{6144, 1536, 1024};
constexpr Limits kStep5{2048, 384, 0};

ToolCall call(std::string name) {
  ToolCall c;
  c.name = std::move(name);
  return c;
}

TEST(NoteBlocks, StampsDropZoneAndFraction) {
  // "ZZ" loses both letters and ".5" is cut at its dot, so nothing is left and the separator must
  // vanish with the time.
  const std::pair<std::string, std::string> cases[] = {
      {"2025-03-04T05:06:07.123Z", "**User** \u00b7 2025-03-04 05:06:07\n\nhi\n\n"},
      {"2025-03-04T05:06:07", "**User** \u00b7 2025-03-04 05:06:07\n\nhi\n\n"},
      {"ZZ", "**User**\n\nhi\n\n"},
      {".5", "**User**\n\nhi\n\n"},
  };
  for (const auto& [at, want] : cases) {
    EXPECT_EQ(turn_block(Turn::make(Role::User, at, "  hi \n"), kStep1), want) << at;
  }
  EXPECT_EQ(turn_block(Turn::make(Role::User, "", "hi"), kStep1), "**User**\n\nhi\n\n");
}

TEST(NoteBlocks, EachRoleHasItsShape) {
  EXPECT_EQ(turn_block(Turn::make(Role::User, "", " \n\t"), kStep1), "");
  EXPECT_EQ(turn_block(Turn::make(Role::Assistant, "", "  "), kStep1), "");
  // Trimming affects only the outer whitespace: the carriage return goes with the line split,
  // while the indent before "more" stays behind the quote mark.
  EXPECT_EQ(turn_block(Turn::make(Role::Reasoning, "", "\n think\r\n  more \n"), kStep1),
            "_Reasoning_\n\n> think\n>   more\n\n");
  // A line break and the space next to it become one space, which keeps the event on a single
  // line.
  EXPECT_EQ(turn_block(Turn::make(Role::Event, "2025-01-01T00:00:00Z", " context\n compacted "), kStep1),
            "_\u2014 context compacted \u00b7 2025-01-01 00:00:00 \u2014_\n\n");
  // Tool calls on a user turn must leave no trace in the block.
  auto user = Turn::make(Role::User, "", "q");
  user.tool_calls.push_back(call("Hidden"));
  EXPECT_EQ(turn_block(user, kStep1), "**User**\n\nq\n\n");
}

TEST(NoteBlocks, ToolCallsShowHeadInputAndOutputWithinTheirBudgets) {
  // With empty text the block starts at the first tool call, without an Assistant heading.
  auto turn = Turn::make(Role::Assistant, "", "");
  auto shell = call("Ba`sh");
  shell.format = "shell";
  shell.path = " src/\n`x`.cpp ";
  shell.status = "error";
  shell.exit_code = -2;
  shell.input = "ls\n";
  // 1000 bytes stay under the first step's 1024, so the output must appear unclipped.
  shell.output = std::string(1000, 'o');
  turn.tool_calls.push_back(std::move(shell));
  auto edit = call("Edit");
  edit.format = "diff";
  edit.input = "+a";
  turn.tool_calls.push_back(std::move(edit));
  // With no format set, the input falls back to a "text" fence.
  auto bare = call("Think");
  bare.input = "x";
  turn.tool_calls.push_back(std::move(bare));

  const std::string step1 = turn_block(turn, kStep1);
  EXPECT_EQ(step1,
            "- `Ba'sh` `src/ 'x'.cpp` \u00b7 error \u00b7 exit -2\n\n```sh\nls\n```\n\n```text\n" +
                std::string(1000, 'o') +
                "\n```\n\n- `Edit`\n\n```diff\n+a\n```\n\n- `Think`\n\n```text\nx\n```\n\n");
  // The tightest step drops the output but keeps the input.
  const std::string step5 = turn_block(turn, kStep5);
  EXPECT_EQ(step5.find(std::string(100, 'o')), std::string::npos);
  EXPECT_NE(step5.find("```sh\nls\n```"), std::string::npos);
}

TEST(NoteBlocks, FencesStayClosed) {
  // Trimming removes the final newline and leaves one fence, so a closing one is added. The next
  // case already has two and stays as it is.
  EXPECT_EQ(message("  ```py\nx = 1\n", 100), "```py\nx = 1\n```\n\n");
  EXPECT_EQ(message("```\nok\n```", 100), "```\nok\n```\n\n");
  // An indented fence line also counts as a fence and gets the zero-width space; the trailing
  // blank lines are dropped.
  EXPECT_EQ(fenced("text", "a\r\n  ```\nb\n\n\n"), "```text\na\n\u200b  ```\nb\n```\n\n");
  EXPECT_EQ(fenced("sh", ""), "```sh\n```\n\n");
}

// A subagent that touches many rules at once: asterisks in the name, an underscore in the
// description, an unclosed fence in the answer and a blank last turn that must be passed over. Its
// tokens add up to 1234000 + 567 = 1,234,567.
Subagent subagent(std::string started, std::string ended) {
  Subagent s;
  s.name = " Code *Reviewer* ";
  s.description = "checks_the diff";
  s.models = {"m1", "m2"};
  s.started_at = std::move(started);
  s.ended_at = std::move(ended);
  s.status = "completed";
  s.totals.input_tokens = 1234000;
  s.totals.output_tokens = 567;
  s.totals.cost_usd = 0.5;
  s.turns.push_back(Turn::make(Role::User, "", "task"));
  auto answer = Turn::make(Role::Assistant, "", " Looks good.\n```diff\n+x");
  answer.tool_calls.push_back(call("Read"));
  s.turns.push_back(std::move(answer));
  s.turns.push_back(Turn::make(Role::Assistant, "", " "));
  s.truncated = true;
  s.omitted_turns = 4;
  return s;
}

TEST(NoteBlocks, SubagentSectionSummarisesTheRun) {
  auto turn = Turn::make(Role::Assistant, "", "Delegating.");
  auto task = call("Task");
  // The input must not show up, because a call with a subagent prints the summary instead.
  task.input = "not shown: the subagent speaks for itself";
  task.subagent = std::make_unique<Subagent>(subagent("2025-01-01T00:00:00Z", "2025-01-01T01:02:05Z"));
  turn.tool_calls.push_back(std::move(task));
  EXPECT_EQ(turn_block(turn, kStep1),
            "**Assistant**\n\nDelegating.\n\n- `Task`\n\n"
            "> \U0001F916 **Code Reviewer** \u00b7 m1, m2 \u00b7 1h 02m \u00b7 1,234,567 tokens \u00b7 $0.5000 \u00b7 completed\n"
            "> _checks\\_the diff_\n"
            "> 3 turn(s), 1 tool call(s), 4 more left out to fit the upload size cap\n"
            ">\n> Looks good.\n> ```diff\n> +x\n> ```\n\n");
}

TEST(NoteBlocks, SubagentRunTimeAndTokens) {
  // 65 seconds give "1m 05s" with padded seconds. An end before the start, or a start that cannot
  // be parsed, gives no run time at all.
  const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
      {{"2025-01-01T00:00:00Z", "2025-01-01T00:01:05Z"}, "1m 05s"},
      {{"2025-01-01T00:00:00Z", "2025-01-01T00:00:59Z"}, "59s"},
      {{"2025-01-01T01:00:00Z", "2025-01-01T00:00:00Z"}, ""},
      {{"yesterday", "2025-01-01T00:00:00Z"}, ""},
  };
  for (const auto& [times, want] : cases) {
    auto s = subagent(times.first, times.second);
    // Totals, models and status are cleared so that only the run time can follow the name.
    s.totals = {};
    s.models.clear();
    s.status.reset();
    auto turn = Turn::make(Role::Assistant, "", "");
    auto task = call("Task");
    task.subagent = std::make_unique<Subagent>(std::move(s));
    turn.tool_calls.push_back(std::move(task));
    const std::string block = turn_block(turn, kStep1);
    // Cuts out the first quoted line, from its "> " up to the next line break; the description and
    // counts below it are not compared here.
    const std::string first = block.substr(block.find("> "), block.find('\n', block.find("> ")) - block.find("> "));
    EXPECT_EQ(first, want.empty() ? "> \U0001F916 **Code Reviewer**" : "> \U0001F916 **Code Reviewer** \u00b7 " + want);
  }
  EXPECT_EQ(grouped(0), "0");
  EXPECT_EQ(grouped(999), "999");
  EXPECT_EQ(grouped(1000), "1,000");
  EXPECT_EQ(dollars(0.5), "$0.5000");
}

}  // namespace
}  // namespace velmora::logs::note
