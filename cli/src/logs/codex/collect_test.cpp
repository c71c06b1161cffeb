/*
 * Feeds small rollouts, built as text from JSON line helpers, to collect and checks the record
 * that comes back; two tests go through read and a fixture file on disk instead. The helpers nest:
 * message, call and output write a payload, item wraps it as a response_item, and line adds the
 * envelope. Tests join the pieces with +, so the order of joining is the order in which the reader
 * sees the lines. A text that should give a record needs a meta() line with a non-empty id.
 */
#include "logs/codex/collect.hpp"

#include <gtest/gtest.h>

namespace velmora::logs::codex {
namespace {

// The payload is pasted in as raw JSON and must be one complete value, while type and timestamp
// are placed between quotes unescaped. The closing newline lets results be joined into JSON Lines
// text without a separator.
std::string line(std::string_view type, std::string_view payload, std::string_view at = "t") {
  return R"({"timestamp":")" + std::string(at) + R"(","type":")" + std::string(type) + R"(","payload":)" +
         std::string(payload) + "}\n";
}

// An empty argument is written as an empty string, not left out. The cwd is fixed, which is why
// the tests below find "/w" as the repo and as the first cwd.
std::string meta(std::string_view id = "s1", std::string_view branch = "main") {
  return line("session_meta", R"({"id":")" + std::string(id) + R"(","cwd":"/w","git":{"branch":")" +
                                  std::string(branch) + R"("}})");
}

std::string item(std::string_view payload, std::string_view at = "t") { return line("response_item", payload, at); }

// The text is a JSON literal that brings its own quotes, so a \n inside it reaches the reader as a
// JSON escape and not as a line break that would split the rollout line.
std::string message(std::string_view role, std::string_view text) {
  return item(R"({"type":"message","role":")" + std::string(role) + R"(","content":[{"type":"input_text","text":)" +
              std::string(text) + "}]}");
}

// Arguments are JSON inside a JSON string, hence the doubled escaping: the default decodes to
// {"command":["ls"]}. A test can pass a string that is not JSON inside to reach the fallback.
std::string call(std::string_view id, std::string_view arguments = R"("{\"command\":[\"ls\"]}")",
                 std::string_view name = "shell") {
  return item(R"({"type":"function_call","name":")" + std::string(name) + R"(","arguments":)" + std::string(arguments) +
              R"(,"call_id":")" + std::string(id) + "\"}");
}

// The value is raw JSON, so a test can pass either a quoted string or an object.
std::string output(std::string_view id, std::string_view value) {
  return item(R"({"type":"function_call_output","call_id":")" + std::string(id) + R"(","output":)" + std::string(value) + "}");
}

// EXPECT_TRUE records a failure but lets the test run on, so a missing record is replaced by an
// empty one instead of being dereferenced.
SessionRecord collected(const std::string& text) {
  std::optional<SessionRecord> record = collect(text);
  EXPECT_TRUE(record);
  return record ? std::move(*record) : SessionRecord{};
}

TEST(CodexCollect, SessionMetaDecidesWhetherThereIsASession) {
  EXPECT_FALSE(collect(message("user", R"("hi")")));
  EXPECT_FALSE(collect(meta("")));
  // Id and branch are settled separately, each by its first non-empty value: the second line gives
  // the id "a" but no branch, so "dev" comes from the third line, and the fourth changes neither.
  const SessionRecord record = collected(meta("", "") + meta("a", "") + meta("b", "dev") + meta("c", "other"));
  EXPECT_EQ(record.session_id, "a");
  EXPECT_EQ(record.branch, "dev");
  EXPECT_EQ(record.agent, "codex");
  EXPECT_EQ(record.repo, "/w");
}

// Where collect would return nothing for lack of a session, read reports NotSession.
TEST(CodexCollect, LegacyRolloutHasNoSession) {
  const std::filesystem::path legacy =
      std::filesystem::path(VELMORA_TEST_FIXTURES) / "transcripts" / "codex-legacy-2025-08-rollout.jsonl";
  EXPECT_EQ(read(legacy).error(), jsonl::ReadFailure::NotSession);
}

// Each token_count carries running totals, so the last one replaces the earlier ones: 10, 20 and
// 30 end as 30 input tokens, not 60, and 31 output tokens. The negative cached count comes out as
// 0. The final line has null info, which neither clears the totals nor moves ended_at from t3 to
// t9.
TEST(CodexCollect, TokenCountReplacesTotals) {
  auto count = [](int n, std::string_view at) {
    return line("event_msg",
                R"({"type":"token_count","info":{"total_token_usage":{"input_tokens":)" + std::to_string(n) +
                    R"(,"output_tokens":)" + std::to_string(n + 1) + R"(,"cached_input_tokens":-1,"reasoning_output_tokens":3}}})",
                at);
  };
  const SessionRecord record = collected(meta() + count(10, "t1") + count(20, "t2") + count(30, "t3") +
                                         line("event_msg", R"({"type":"token_count","info":null})", "t9"));
  EXPECT_EQ(record.totals.input_tokens, 30u);
  EXPECT_EQ(record.totals.output_tokens, 31u);
  EXPECT_EQ(record.totals.cache_read_tokens, 0u);
  EXPECT_EQ(record.totals.reasoning_tokens, 3u);
  EXPECT_FALSE(record.totals.cost_usd);
  EXPECT_EQ(record.ended_at, "t3");
}

// Of the ordinary messages only "do it" becomes a turn; the environment context, the developer
// message and the blank assistant text leave none. The interruption is present twice, as a user
// message and as an event, yet gives a single Event turn. The unknown event after it does not
// disturb the stopped status.
TEST(CodexCollect, MessagesAbortsAndStatus) {
  const std::string text =
      meta() + line("event_msg", R"({"type":"task_started"})") +
      message("user", R"("<environment_context>\n  <cwd>/w</cwd>\n</environment_context>")") +
      message("developer", R"("rules")") + message("assistant", R"("  \n ")") + message("user", R"("do it")") +
      message("user", R"("<turn_aborted>\nThe user interrupted.\n</turn_aborted>")") +
      line("event_msg", R"({"type":"turn_aborted"})") + line("event_msg", R"({"type":"mystery"})");
  const SessionRecord record = collected(text);
  ASSERT_EQ(record.turns.size(), 2u);
  EXPECT_EQ(record.turns[0].text, "do it");
  EXPECT_EQ(record.turns[1].role, Role::Event);
  EXPECT_EQ(record.turns[1].text, "Turn interrupted by the user");
  EXPECT_EQ(record.status, "stopped");
}

// Each summary text is trimmed, blank and non-string ones are skipped, and the rest are joined by
// an empty line, so " a ", "  ", 5 and "b" give "a\n\nb". Reasoning with no summary adds no turn.
TEST(CodexCollect, ReasoningSummariesJoin) {
  const SessionRecord record = collected(
      meta() + item(R"({"type":"reasoning","summary":[{"text":" a "},{"text":"  "},{"text":5},{"text":"b"}],"encrypted_content":"x"})") +
      item(R"({"type":"reasoning","encrypted_content":"x"})"));
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_EQ(record.turns[0].text, "a\n\nb");
}

// Consecutive calls gather in one turn until it holds 128, so 130 calls split into 128 and 2. They
// do not join the assistant message before them, and the overflow turn still carries the current
// model.
TEST(CodexCollect, CallsShareATurnOfAtMost128) {
  std::string text = meta() + line("turn_context", R"({"cwd":"/w","model":"gpt-a"})") + message("assistant", R"("plan")");
  for (int i = 0; i < 130; ++i) text += call("c" + std::to_string(i));
  const SessionRecord record = collected(text);
  ASSERT_EQ(record.turns.size(), 3u);
  EXPECT_EQ(record.turns[0].text, "plan");
  EXPECT_TRUE(record.turns[0].tool_calls.empty());
  EXPECT_EQ(record.turns[1].tool_calls.size(), 128u);
  EXPECT_EQ(record.turns[2].tool_calls.size(), 2u);
  EXPECT_EQ(record.turns[2].model, "gpt-a");
}

// A later context must not rewrite turns already made: "one" keeps model a after b arrives. The
// first context has no cwd and adds none, so "/other" directly follows the "/w" from the session
// line.
TEST(CodexCollect, ModelOfTurnIsTheLatestContext) {
  const SessionRecord record =
      collected(meta() + line("turn_context", R"({"model":"a"})") + message("assistant", R"("one")") +
                line("turn_context", R"({"model":"b","cwd":"/other"})") + message("assistant", R"("two")"));
  EXPECT_EQ(record.turns[0].model, "a");
  EXPECT_EQ(record.turns[1].model, "b");
  EXPECT_EQ(record.models, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(record.cwds, (std::vector<std::string>{"/w", "/other"}));
}

// Five calls go in and four come out, all in one turn, because the call without a name is dropped.
// A bash -lc wrapper is reduced to its script, a command may be a list or a plain string, and
// arguments that do not parse are kept as text.
TEST(CodexCollect, CallInputs) {
  const std::string text =
      meta() +
      item(R"({"type":"local_shell_call","call_id":"l1","action":{"type":"exec","command":["bash","-lc","echo hi"]}})") +
      call("f1", R"("not json")", "mystery") + call("f2", R"("{\"command\":\"git status\"}")", "exec_command") +
      item(R"({"type":"custom_tool_call","name":"apply_patch","input":"*** Begin Patch","call_id":"p1"})") +
      item(R"({"type":"function_call","arguments":"{}","call_id":"nameless"})");
  const SessionRecord record = collected(text);
  ASSERT_EQ(record.turns.size(), 1u);
  const auto& calls = record.turns[0].tool_calls;
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].name, "local_shell");
  EXPECT_EQ(calls[0].input, "echo hi");
  EXPECT_EQ(calls[0].format, "shell");
  EXPECT_EQ(calls[1].input, "not json");
  EXPECT_EQ(calls[1].format, "text");
  EXPECT_EQ(calls[2].input, "git status");
  EXPECT_EQ(calls[3].input, "*** Begin Patch");
  EXPECT_EQ(calls[3].format, "diff");
}

// The number does not fit in 64 bits and is carried as a double, hence the rounded
// 1.2345678901234568e29 in the input. The point is that one such number must not demote the whole
// arguments value to plain text.
TEST(CodexCollect, ArgumentsWithIntegersBeyond64BitsAreStillJson) {
  const SessionRecord record = collected(meta() + call("f1", R"("{\"n\":123456789012345678901234567890}")", "lookup"));
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_EQ(record.turns[0].tool_calls[0].format, "json");
  EXPECT_EQ(record.turns[0].tool_calls[0].input, R"({"n":1.2345678901234568e29})");
}

TEST(CodexCollect, OutputsSetOutputExitCodeAndStatus) {
  // An exit code decides the status, 0 for ok and anything else for error; without one the success
  // flag does, and with neither the status stays unset. In the third row the unreadable "x" wipes
  // the 2 read before it. In the row with 1.5 the code is not an integer and is dropped, while the
  // output text is still taken.
  const struct {
    std::string value;
    std::optional<std::string> output;
    std::optional<std::int64_t> exit_code;
    std::optional<std::string> status;
  } cases[] = {
      {R"("{\"output\":\"done\",\"metadata\":{\"exit_code\":0}}")", "done", 0, "ok"},
      {R"("Command: ls\nChunk ID: 1\nProcess exited with code 2\nOutput:\na\nb")", "a\nb", 2, "error"},
      {R"("Command: ls\nProcess exited with code 2\nProcess exited with code x\nOutput:\nz")", "z", std::nullopt,
       std::nullopt},
      {R"({"content":"fine","success":false})", "fine", std::nullopt, "error"},
      {R"({"output":"fine","success":true})", "fine", std::nullopt, "ok"},
      {R"("plain")", "plain", std::nullopt, std::nullopt},
      {R"("{\"output\":\"x\",\"metadata\":{\"exit_code\":1.5}}")", "x", std::nullopt, std::nullopt},
      {R"("{\"output\":\"y\",\"metadata\":{\"exit_code\":1,\"bytes\":123456789012345678901234567890}}")", "y", 1,
       "error"},
  };
  // Each row gets a fresh record with one call, so no output can carry over from the row before.
  // The raw value is printed on failure to tell the rows apart.
  for (const auto& c : cases) {
    const SessionRecord record = collected(meta() + call("c1") + output("c1", c.value));
    const ToolCall& tool = record.turns[0].tool_calls[0];
    EXPECT_EQ(tool.output, c.output) << c.value;
    EXPECT_EQ(tool.exit_code, c.exit_code) << c.value;
    EXPECT_EQ(tool.status, c.status) << c.value;
  }
}

// The second output for c1 has empty text, which leaves "one" in place, but its missing exit code
// clears the 3 and its success flag turns the status to ok. The output for "nope" matches no call
// and changes nothing.
TEST(CodexCollect, LaterOutputReplacesEarlierAndUnknownCallsAreIgnored) {
  const SessionRecord record =
      collected(meta() + call("c1") + output("c1", R"("{\"output\":\"one\",\"metadata\":{\"exit_code\":3}}")") +
                output("c1", R"({"content":"","success":true})") + output("nope", R"("x")"));
  const ToolCall& tool = record.turns[0].tool_calls[0];
  EXPECT_EQ(tool.output, "one");
  EXPECT_FALSE(tool.exit_code);
  EXPECT_EQ(tool.status, "ok");
}

// A bare task name is recorded under /root/, so s1 claims "/root/explorer" first and s2, which
// names the same path in full, does not take it over. The output of s1 then adds the path the
// agent really got, so one call can be found under two paths.
TEST(CodexCollect, SpawnCallsRecordAgentPaths) {
  const SessionRecord record = collected(
      meta() + call("s1", R"("{\"task_name\":\"explorer\"}")", "spawn_agent") +
      call("s2", R"("{\"task_name\":\"/root/explorer\"}")", "spawn_agent") +
      output("s1", R"("{\"task_name\":\"/root/explorer-2\"}")"));
  EXPECT_EQ(record.agent_calls.at("/root/explorer"), "s1");
  EXPECT_EQ(record.agent_calls.at("/root/explorer-2"), "s1");
}

// A whole recorded rollout must yield together what the other tests check piece by piece: session,
// branch, models, turns, a call with its result, and token totals.
TEST(CodexCollect, RealRollout) {
  const std::filesystem::path real =
      std::filesystem::path(VELMORA_TEST_FIXTURES) / "transcripts" / "codex-0.40.0-rollout.jsonl";
  const auto record = read(real);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->session_id, "019982b8-3422-79e0-8b3b-05abaf4f3c3e");
  EXPECT_EQ(record->branch, "feat/add-prisma-v5");
  EXPECT_EQ(record->models, std::vector<std::string>{"gpt-5-codex"});
  EXPECT_EQ(record->turns.front().role, Role::User);
  const ToolCall& first = record->turns[2].tool_calls.at(0);
  EXPECT_EQ(first.name, "shell");
  EXPECT_EQ(first.input, "ls");
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.status, "ok");
  EXPECT_GT(record->totals.input_tokens, 0u);
}

}  // namespace
}  // namespace velmora::logs::codex
