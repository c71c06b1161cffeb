/*
 * Tests the whole note: the header's exact text, the step from full rendering to tighter limits to
 * omitted turns, and the redaction and bracket splitting at the end. A small masking function is
 * passed in as the redactor, which makes the results predictable and lets one test force a
 * failure. Sizes are chosen against kNoteBudget and kClipLadder, so changing those constants can
 * move a case to another rung.
 */
#include "logs/note/body.hpp"

#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "logs/note/text.hpp"
#include "logs/record/record.hpp"

namespace velmora::logs::note {
namespace {

// Stands in for the redaction library: masks one planted word.
Redacted mask(std::string_view text) {
  std::string out(text);
  // Searching from the start each time still ends, because the replacement holds "secret" only in
  // lower case.
  for (auto at = out.find("SECRET"); at != std::string::npos; at = out.find("SECRET")) {
    out.replace(at, 6, "[REDACTED:env_secret]");
  }
  return out;
}

// Sets input and output even when given empty strings, so they are present but empty rather than
// missing.
ToolCall call(std::string name, std::string input, std::string output) {
  ToolCall c;
  c.name = std::move(name);
  c.input = std::move(input);
  c.output = std::move(output);
  return c;
}

// The smallest record the tests share; the project name in the header comes from the last part of
// `repo`.
SessionRecord base_record() {
  auto record = SessionRecord::make(kClaudeCodeAgent);
  record.session_id = "s-1";
  record.repo = "~/work/velmora";
  record.detail = Detail::Messages;
  return record;
}

TEST(NoteBody, HeaderSummarisesTheSession) {
  auto record = base_record();
  record.branch = " main\n";
  record.started_at = "2025-03-04T05:06:07Z";
  record.ended_at = "2025-03-04T06:00:00Z";
  record.models = {"opus", "sonnet"};
  // In order: input, output, cache read, cache write, reasoning and cost. The cost has five
  // decimals to show the rounding to $1.2346.
  record.totals = {10, 20, 30, 40, 5, 1.23456};
  record.truncated = true;
  record.omitted_turns = 3;
  record.omitted_subagent_turns = 2;
  // This blank user turn still counts as a message, whereas the assistant turn below it, with only
  // tool calls, does not. That gives 1 user and 1 assistant.
  record.turns.push_back(Turn::make(Role::User, "", " "));
  auto a = Turn::make(Role::Assistant, "", "");
  a.tool_calls.push_back(call("Read", "a", ""));
  a.tool_calls.push_back(call("Bash", "b", ""));
  a.tool_calls.push_back(call("Read", "c", ""));
  auto task = call("Task", "", "");
  task.subagent = std::make_unique<Subagent>();
  task.subagent->name = "explorer";
  a.tool_calls.push_back(std::move(task));
  record.turns.push_back(std::move(a));
  record.turns.push_back(Turn::make(Role::Assistant, "", "Done."));

  // The id appears as written on the Source line and percent-encoded in the link, where "&", "="
  // and the parentheses would otherwise break it.
  EXPECT_EQ(header(record, "src/1 &x=(y)", mask),
            "Coding agent session: claude_code in velmora.\n\n"
            "- Agent: claude_code\n- Session: s-1\n- Repo: ~/work/velmora\n- Branch: main\n"
            "- When: 2025-03-04T05:06:07Z to 2025-03-04T06:00:00Z\n- Models: opus, sonnet\n"
            "- Messages: 1 user, 1 assistant\n"
            "- Tool calls: 4 (Read \u00d72, Bash \u00d71, Task \u00d71)\n"
            "- Subagents: 1 (explorer \u00d71)\n"
            "- Tokens: 10 in, 20 out, 30 cache read, 40 cache write, 5 reasoning\n"
            "- Cost: $1.2346\n- Detail: messages\n"
            "- Source: src/1 &x=(y) (agent_log)\n"
            "- Transcript: [open in Agent sessions](wiki.html?view=sessions&source=src%2F1%20%26x%3D%28y%29)\n"
            "- Truncated: 3 turn(s) removed to fit the upload size cap\n"
            "- Subagent turns removed to fit: 2\n"
            "\n## Conversation\n\n");

  auto bare = base_record();
  // No project can be taken from "~", and with only an end time the When line shows that single
  // value. Branch, models, cost, source and subagents have no line at all.
  bare.repo = "~";
  bare.ended_at = "2025-03-04";
  EXPECT_EQ(header(bare, "", mask),
            "Coding agent session: claude_code in .\n\n- Agent: claude_code\n- Session: s-1\n- Repo: ~\n"
            "- When: 2025-03-04\n- Messages: 0 user, 0 assistant\n- Tool calls: 0\n"
            "- Tokens: 0 in, 0 out, 0 cache read, 0 cache write, 0 reasoning\n- Detail: messages\n"
            "\n## Conversation\n\n");
}

TEST(NoteBody, TextlessConversation) {
  auto record = base_record();
  // Both turns render to nothing, so the conversation consists of the placeholder alone.
  record.turns.push_back(Turn::make(Role::User, "", "  "));
  record.turns.push_back(Turn::make(Role::Assistant, "", "\n"));
  const auto text = body(record, std::nullopt, mask);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->ends_with("## Conversation\n\n_No text turns._\n")) << *text;
}

TEST(NoteBody, RedactsTheWholeBodyAndBreaksWikiLinks) {
  auto record = base_record();
  record.turns.push_back(Turn::make(Role::User, "", "token SECRET, see [[Page]] and [x]"));
  const auto text = body(record, "id", mask);
  ASSERT_TRUE(text);
  // The doubled brackets are spaced out, while the single pairs of the mask and of "[x]" stay as
  // they are.
  EXPECT_NE(text->find("token [REDACTED:env_secret], see [ [Page] ] and [x]"), std::string::npos) << *text;
  EXPECT_EQ(text->find("SECRET,"), std::string::npos);
  EXPECT_EQ(without_wiki_links("[[[a]]]"), "[ [ [a] ] ]");

  // A failing redactor must make body return the same error and no text.
  const Redact fail = [](std::string_view) -> Redacted { return std::unexpected(std::string("text too large")); };
  EXPECT_EQ(body(record, "id", fail), Redacted(std::unexpected(std::string("text too large"))));
}

TEST(NoteBody, LadderDropsToolOutputsBeforeTurns) {
  auto small = base_record();
  auto a = Turn::make(Role::Assistant, "", "ok");
  // The output is exactly as long as the first rung's limit of 1024, so it must come through
  // whole.
  a.tool_calls.push_back(call("Bash", "make", std::string(1024, 'o')));
  small.turns.push_back(std::move(a));
  const auto fits = body(small, std::nullopt, mask);
  ASSERT_TRUE(fits);
  EXPECT_NE(fits->find(std::string(1024, 'o') + "\n```"), std::string::npos);

  // Many turns with outputs fit only once the outputs are gone.
  auto big = base_record();
  // On the fourth rung 250 outputs of 128 bytes already take 32,000 bytes, before headings, inputs
  // and fences. The last rung drops outputs and is the one expected to fit.
  for (int i = 0; i < 250; ++i) {
    auto turn = Turn::make(Role::Assistant, "", "step " + std::to_string(i));
    turn.tool_calls.push_back(call("Bash", "cmd " + std::to_string(i), std::string(1500, 'p')));
    big.turns.push_back(std::move(turn));
  }
  const auto fifth = body(big, std::nullopt, mask);
  ASSERT_TRUE(fifth);
  EXPECT_EQ(fifth->find("ppp"), std::string::npos);
  // The last turn's input is still there, which shows that outputs were given up and not turns.
  EXPECT_NE(fifth->find("```text\ncmd 249\n```"), std::string::npos);
  EXPECT_NE(fifth->find("- `Bash`"), std::string::npos);
  EXPECT_EQ(fifth->find("not shown on this page"), std::string::npos);
  EXPECT_LE(escaped_len(*fifth), kNoteBudget);
}

TEST(NoteBody, LeavesOutMiddleTurnsAsALastResort) {
  auto record = base_record();
  // Even clipped to 2048 bytes, 60 messages need about 122,880 bytes, far above 49,152, so no rung
  // can fit them all.
  for (int i = 0; i < 60; ++i) {
    record.turns.push_back(Turn::make(Role::User, "", "turn " + std::to_string(i) + " " + std::string(3000, 'x')));
  }
  const auto linked = body(record, "src 1", mask);
  ASSERT_TRUE(linked);
  EXPECT_LE(escaped_len(*linked), kNoteBudget);
  EXPECT_NE(linked->find("turn 0 "), std::string::npos);
  EXPECT_NE(linked->find("turn 59 "), std::string::npos);
  const auto omission = linked->find("_\u2026 ");
  ASSERT_NE(omission, std::string::npos);
  // The shown turns are counted by their headings and the omitted number is derived from that, so
  // the test does not depend on where head and tail meet the gap.
  std::size_t shown = 0;
  for (auto at = linked->find("**User**"); at != std::string::npos; at = linked->find("**User**", at + 1)) ++shown;
  EXPECT_NE(linked->find(fmt::format(
                "_\u2026 {} turn(s) not shown on this page \u2014 open the [full transcript]"
                "(wiki.html?view=sessions&source=src%201) in Agent sessions._\n\n",
                60 - shown)),
            std::string::npos);

  // Without a source id there is nothing to link to, so the omission line names the place in plain
  // words.
  const auto plain = body(record, std::nullopt, mask);
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->find("not shown on this page \u2014 the full transcript is in the session's source (Agent sessions)._"),
            std::string::npos);
}

TEST(NoteBody, HeaderOverTheBudgetLeavesOnlyTheOmissionLine) {
  auto record = base_record();
  // The repo line alone exceeds the budget of 49,152, which leaves 0 for the conversation: neither
  // head nor tail takes a turn, yet the omission line is still written.
  record.repo = "/r/" + std::string(50000, 'r');
  record.turns.push_back(Turn::make(Role::User, "", "one"));
  record.turns.push_back(Turn::make(Role::User, "", "two"));
  const auto text = body(record, std::nullopt, mask);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->ends_with(
      "## Conversation\n\n_\u2026 2 turn(s) not shown on this page \u2014 the full transcript is in the session's "
      "source (Agent sessions)._\n\n"))
      << text->substr(text->size() - 200);
}

}  // namespace
}  // namespace velmora::logs::note
