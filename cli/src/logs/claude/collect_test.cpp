/*
 * Builds small JSON Lines transcripts in memory, runs them through collect and checks the
 * resulting record. Two helpers produce user and assistant lines that share the session "s", and a
 * third unwraps the optional result, so a test is mostly a concatenation of lines and a list of
 * expectations. The fixture at the end writes real files to a temporary directory to exercise
 * read, including input that must be refused.
 */
#include "logs/claude/collect.hpp"

#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "logs/record/serialise.hpp"
#include "support/temp_dir.hpp"

namespace velmora::logs::claude {
namespace {

// `content` is spliced in as raw JSON, so a string needs its own quotes. `extra` adds members to
// the line, not to the message, and must begin with a comma. The closing line break lets calls be
// concatenated.
std::string user(std::string_view content, std::string_view extra = "", std::string_view at = "t") {
  return R"({"type":"user","sessionId":"s","cwd":"/w","timestamp":")" + std::string(at) + "\"" + std::string(extra) +
         R"(,"message":{"role":"user","content":)" + std::string(content) + "}}\n";
}

// An empty id leaves the member out altogether. `extra` lands on the outer line, which is where
// costUSD and toolUseResult are read.
std::string assistant(std::string_view id, std::string_view content, std::string_view extra = "",
                      std::string_view model = "m1") {
  std::string message = R"({"model":")" + std::string(model) + "\"";
  if (!id.empty()) message += R"(,"id":")" + std::string(id) + "\"";
  return R"({"type":"assistant","sessionId":"s","timestamp":"t")" + std::string(extra) + R"(,"message":)" + message +
         R"(,"content":)" + std::string(content) + "}}\n";
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value; the empty record
// lets the test carry on after the failure.
SessionRecord collected(const std::string& text) {
  std::optional<SessionRecord> record = collect(text);
  EXPECT_TRUE(record);
  return record ? std::move(*record) : SessionRecord{};
}

// The user line has a blank id, and the summary line has an id but a type that is filtered out
// before the id is read. Empty text has no lines to offer one.
TEST(ClaudeCollect, NoSessionIdGivesNoRecord) {
  EXPECT_FALSE(collect(R"({"type":"user","sessionId":"","message":{"content":"hi"}})"
                       "\n"
                       R"({"type":"summary","sessionId":"s"})"));
  EXPECT_FALSE(collect(""));
}

// Text and tool call arrive on separate lines but share the id "m", so they land in one turn. The
// cost of 0.5 appears twice and is added once.
TEST(ClaudeCollect, BlocksOfOneMessageShareATurnAndCountUsageOnce) {
  const std::string usage = R"(,"costUSD":0.5)";
  const std::string text =
      assistant("m", R"([{"type":"text","text":"a"},{"type":"text","text":"b"}])", usage) +
      assistant("m", R"([{"type":"tool_use","id":"c1","name":"Read","input":{"file_path":"/f"}}])", usage) +
      R"({"type":"assistant","sessionId":"s","message":{"id":"m","usage":{"input_tokens":5}}})" "\n";
  SessionRecord record = collected(text);
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_EQ(record.turns[0].text, "a\nb");
  EXPECT_EQ(record.turns[0].model, "m1");
  ASSERT_EQ(record.turns[0].tool_calls.size(), 1u);
  EXPECT_EQ(record.turns[0].tool_calls[0].path, "/f");
  EXPECT_EQ(record.totals.cost_usd, 0.5);
  EXPECT_EQ(record.totals.input_tokens, 0u);  // the third line repeats a counted message
}

// Two text lines without an id make two turns and add 1 + 1 = 2.0. The third line has no content,
// yet its usage still counts. The values -1 and 2.5 are not valid counts and add 0, without
// spoiling the 3 and 4 beside them.
TEST(ClaudeCollect, MessagesWithoutIdSplitAndCountEachLine) {
  const std::string usage =
      R"(,"costUSD":1)";
  const std::string content = R"([{"type":"text","text":"x"}])";
  std::string text = assistant("", content, usage) + assistant("", content, usage);
  text += R"({"type":"assistant","sessionId":"s","message":{"usage":{"input_tokens":3,"output_tokens":-1,)"
          R"("cache_read_input_tokens":2.5,"cache_creation_input_tokens":4}}})" "\n";
  const SessionRecord record = collected(text);
  EXPECT_EQ(record.turns.size(), 2u);
  EXPECT_EQ(record.totals.cost_usd, 2.0);
  EXPECT_EQ(record.totals.input_tokens, 3u);
  EXPECT_EQ(record.totals.output_tokens, 0u);
  EXPECT_EQ(record.totals.cache_read_tokens, 0u);
  EXPECT_EQ(record.totals.cache_creation_tokens, 4u);
}

// The value is the largest 64-bit unsigned number. Adding it to itself must stay there instead of
// wrapping around to a smaller total.
TEST(ClaudeCollect, TokenSumsSaturate) {
  const std::string line =
      R"({"type":"assistant","sessionId":"s","message":{"usage":{"output_tokens":18446744073709551615}}})" "\n";
  const SessionRecord record = collected(line + line);
  EXPECT_EQ(record.totals.output_tokens, 18446744073709551615u);
}

// Empty text and a tool_use without a name are skipped before a turn is requested. The cost of 0
// must come out as a present 0.0, not as an absent value.
TEST(ClaudeCollect, EmptyBlocksAddNoTurnButStillCount) {
  const std::string text = assistant("m", R"([{"type":"text","text":""},{"type":"tool_use","id":"c"}])", R"(,"costUSD":0)");
  const SessionRecord record = collected(text);
  EXPECT_TRUE(record.turns.empty());
  EXPECT_EQ(record.totals.cost_usd, 0.0);
}

// The blank thinking block trims to nothing and is dropped, while " why " becomes "why" in a turn
// ahead of the answer. A reasoning turn carries no model even though its message names one.
TEST(ClaudeCollect, ThinkingBecomesReasoningWhereItOccurs) {
  const std::string text = assistant("m", R"([{"type":"thinking","thinking":"  "},{"type":"thinking","thinking":" why "},)"
                                          R"({"type":"text","text":"answer"}])");
  const SessionRecord record = collected(text);
  ASSERT_EQ(record.turns.size(), 2u);
  EXPECT_EQ(record.turns[0].role, Role::Reasoning);
  EXPECT_EQ(record.turns[0].text, "why");
  EXPECT_FALSE(record.turns[0].model);
  EXPECT_EQ(record.turns[1].role, Role::Assistant);
}

TEST(ClaudeCollect, TurnTakesNoMoreThan128Calls) {
  std::string text;
  // The inclusive bound makes 129 calls, c0 to c128, one more than a turn accepts.
  for (int i = 0; i <= 128; ++i) {
    text += assistant("m", R"([{"type":"tool_use","id":"c)" + std::to_string(i) + R"(","name":"Bash","input":{"command":"ls"}}])");
  }
  text += user(R"([{"type":"tool_result","tool_use_id":"c128","content":"late"}])");
  const SessionRecord record = collected(text);
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_EQ(record.turns[0].tool_calls.size(), 128u);
  EXPECT_EQ(record.turns[0].tool_calls.back().id, "c127");
  // The result for the dropped c128 must not end up on c127, the last call kept.
  EXPECT_FALSE(record.turns[0].tool_calls.back().output);
}

// Of the three user lines just the last makes a turn: an image alone is dropped, and the tool
// result goes into the existing call. With the assistant turn that gives two.
TEST(ClaudeCollect, UserBlocksImagesAndToolResults) {
  const std::string text = assistant("m", R"([{"type":"tool_use","id":"c1","name":"Bash","input":{"command":"x"}}])") +
                           user(R"([{"type":"image"}])") +
                           user(R"([{"type":"tool_result","tool_use_id":"c1","content":"ok"}])") +
                           user(R"([{"type":"image"},{"type":"text","text":"look"}])");
  const SessionRecord record = collected(text);
  ASSERT_EQ(record.turns.size(), 2u);
  EXPECT_EQ(record.turns[1].text, "[image]\nlook");
  EXPECT_EQ(record.turns[0].tool_calls[0].output, "ok");
  EXPECT_EQ(record.turns[0].tool_calls[0].status, "ok");
}

TEST(ClaudeCollect, ToolResultStatusExitCodeAndAgentPairing) {
  const std::string call = assistant("m", R"([{"type":"tool_use","id":"c1","name":"Task","input":{"prompt":"p"}}])");
  // Each row pairs a result block and extra line members with the expected outcome. Row one shows
  // interruption beating the error flag while exit code 2 is still read. Row two has the same text
  // without the flag, so no code. In row three the error turns a reported "completed" into
  // "failed". In row four "async_launched" maps to "running". An absent task_status means that the
  // record must hold no entry.
  const struct {
    std::string result;
    std::string line_extra;
    std::optional<std::string> status;
    std::optional<std::int64_t> exit_code;
    std::optional<std::string> task_status;
  } cases[] = {
      {R"({"type":"tool_result","tool_use_id":"c1","content":"Exit code 2\nboom","is_error":true})",
       R"(,"toolUseResult":{"interrupted":true})", "interrupted", 2, std::nullopt},
      {R"({"type":"tool_result","tool_use_id":"c1","content":"Exit code 2","is_error":false})", "", "ok", std::nullopt,
       std::nullopt},
      {R"({"type":"tool_result","tool_use_id":"c1","content":[{"type":"text","text":"done"}],"is_error":true})",
       R"(,"toolUseResult":{"agentId":"a1","status":"completed"})", "error", std::nullopt, "failed"},
      {R"({"type":"tool_result","tool_use_id":"c1","content":"done"})",
       R"(,"toolUseResult":{"agentId":"a1","status":"async_launched"})", "ok", std::nullopt, "running"},
  };
  for (const auto& c : cases) {
    const SessionRecord record = collected(call + user("[" + c.result + "]", c.line_extra));
    const ToolCall& tool = record.turns[0].tool_calls[0];
    EXPECT_EQ(tool.status, c.status) << c.result;
    EXPECT_EQ(tool.exit_code, c.exit_code) << c.result;
    // The rows that expect a task status are the ones with an agentId, so the pairing is checked
    // just for them.
    if (c.task_status) {
      EXPECT_EQ(record.agent_calls.at("a1"), "c1");
    }
    // Tests contains first because at() throws on a missing key, and absence is a valid
    // expectation here.
    EXPECT_EQ(record.task_status.contains("c1") ? std::optional<std::string>(record.task_status.at("c1")) : std::nullopt,
              c.task_status);
  }
}

// Of 5000 bytes 904 are reported as omitted, which leaves 4096, twice the 2048 checked at the
// head. The second result is empty and must not wipe the output stored by the first.
TEST(ClaudeCollect, ToolOutputIsClippedAndEmptyResultKeepsOutput) {
  const std::string call = assistant("m", R"([{"type":"tool_use","id":"c1","name":"Bash","input":{"command":"x"}}])");
  const std::string big(5000, 'o');
  const SessionRecord record =
      collected(call + user(R"([{"type":"tool_result","tool_use_id":"c1","content":")" + big + R"("}])") +
                user(R"([{"type":"tool_result","tool_use_id":"c1","content":""}])"));
  const ToolCall& tool = record.turns[0].tool_calls[0];
  ASSERT_TRUE(tool.output);
  EXPECT_TRUE(tool.output->starts_with(std::string(2048, 'o') + "\n\u2026 904 bytes omitted"));
}

// The meta line gives no turn but still sets the branch and the start time. Two flagged summaries
// and one line recognised by its opening words collapse into a single event, which keeps the time
// t1 of the first, while the end time moves on to t3.
TEST(ClaudeCollect, MetaAndCompactionLines) {
  const std::string text = user(R"("hidden")", R"(,"isMeta":true,"gitBranch":"b")", "t0") +
                           user(R"("summary")", R"(,"isCompactSummary":true)", "t1") +
                           user(R"("summary again")", R"(,"isCompactSummary":true)", "t2") +
                           user(R"("This session is being continued from a previous conversation that ran out")", "", "t3");
  const SessionRecord record = collected(text);
  EXPECT_EQ(record.branch, "b");
  EXPECT_EQ(record.started_at, "t0");
  EXPECT_EQ(record.ended_at, "t3");
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_EQ(record.turns[0].role, Role::Event);
  EXPECT_EQ(record.turns[0].text, "Context compacted: the session continued from a summary");
  EXPECT_EQ(record.turns[0].at, "t1");
}

// The record's model list and the turn's model are filled separately, so the same name appears in
// one and not in the other.
TEST(ClaudeCollect, SyntheticModelIsListedButNeverOnATurn) {
  const SessionRecord record =
      collected(assistant("m", R"([{"type":"text","text":"No response requested."}])", "", "<synthetic>"));
  EXPECT_EQ(record.models, std::vector<std::string>{"<synthetic>"});
  EXPECT_FALSE(record.turns[0].model);
}

TEST(ClaudeCollect, TaskNotificationsSetStatusWords) {
  // In the raw literal \n stays a backslash and an n, as in a real JSON line, because the scan
  // works on undecoded text. The spaces around the id check that it is trimmed.
  auto notification = [](std::string_view id, std::string_view status) {
    return user(R"("<task-notification>\n<tool-use-id> )" + std::string(id) + R"( </tool-use-id>\n<status>)" +
                std::string(status) + R"(</status>\n</task-notification>")");
  };
  // "Completed" is not matched because the comparison is case-sensitive, and c5 has no status at
  // all. For c3 the later "killed" replaces "failed". The c4 line is neither user nor assistant,
  // yet its notification counts.
  const SessionRecord record = collected(notification("c1", "Completed") + notification("c2", "forked") +
                                         notification("c3", "failed") + notification("c3", "killed") +
                                         R"({"type":"queue-operation","content":"<task-notification><tool-use-id>c4</tool-use-id><status>done</status>"})" "\n" +
                                         user(R"("<task-notification><tool-use-id>c5</tool-use-id>")"));
  EXPECT_FALSE(record.task_status.contains("c1"));
  EXPECT_EQ(record.task_status.at("c2"), "running");
  EXPECT_EQ(record.task_status.at("c3"), "stopped");
  EXPECT_EQ(record.task_status.at("c4"), "completed");
  EXPECT_FALSE(record.task_status.contains("c5"));
  EXPECT_TRUE(record.turns.empty());  // the notification blocks are injected text
}

// Plain text, a blank line and a line cut off at the end are each skipped without losing their
// neighbours. The end time is that of the last line read, even though it is earlier than the
// start: times follow line order and are not sorted.
TEST(ClaudeCollect, SkipsBrokenLinesAndKeepsLastTimestamp) {
  const std::string text = user(R"("first")", "", "2025-02") + "not json\n\n" + user(R"("second")", "", "2025-01") +
                           R"({"type":"user","sessionId":"s","message":{"content":"half)";
  const SessionRecord record = collected(text);
  EXPECT_EQ(record.turns.size(), 2u);
  EXPECT_EQ(record.started_at, "2025-02");
  EXPECT_EQ(record.ended_at, "2025-01");
}

// An integer too large for 64 bits must not cost the whole line. It is written back in
// floating-point form, with digits lost, and the cost on the same line is still read.
TEST(ClaudeCollect, LinesWithIntegersBeyond64BitsAreRead) {
  const SessionRecord record = collected(
      assistant("m", R"([{"type":"tool_use","id":"c","name":"lookup","input":{"id":123456789012345678901234567890}}])",
                R"(,"costUSD":0.25)"));
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_EQ(record.turns[0].tool_calls[0].input, R"({"id":1.2345678901234568e29})");
  EXPECT_EQ(record.totals.cost_usd, 0.25);
}

// A lone high surrogate becomes U+FFFD, the bytes EF BF BD, instead of making the line unreadable.
// The second line starts with a lone low surrogate, but its tool id is unknown, so it adds no
// turn. A complete pair must still decode to one four-byte character.
TEST(ClaudeCollect, LinesCutInTheMiddleOfAnEmojiAreRead) {
  const SessionRecord record = collected(user(R"("look \ud83d")") + user(
      R"([{"type":"tool_result","tool_use_id":"c","content":"\ude00 half"}])"));
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_EQ(record.turns[0].text, "look \xEF\xBF\xBD");
  EXPECT_EQ(collected(user(R"("ok \ud83d\ude00")")).turns[0].text, "ok \xF0\x9F\x98\x80");
}

// A number or array where a string is expected is treated as missing. The string "yes" is not the
// boolean true, so the line isn't hidden as meta and "hi" becomes a turn.
TEST(ClaudeCollect, WrongTypesCountAsAbsent) {
  const std::string text =
      R"({"type":"user","sessionId":"s","cwd":5,"gitBranch":[],"timestamp":1,"message":{"content":"hi"},"isMeta":"yes"})" "\n";
  const SessionRecord record = collected(text);
  EXPECT_TRUE(record.cwds.empty());
  EXPECT_FALSE(record.branch);
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_FALSE(record.turns[0].at);
}

class ClaudeReadFile : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes exactly as given, which the CRLF and invalid UTF-8 cases depend
  // on. The temporary stream closes at the end of its statement, so the file is complete before
  // the path is returned.
  std::filesystem::path write(std::string_view name, std::string_view text) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Must be declared before dir_, whose initialiser reads temp_.path; members are initialised in
  // declaration order.
  testing::TempDir temp_;
  const std::filesystem::path dir_ = temp_.path;
};

TEST_F(ClaudeReadFile, StreamingGivesTheSameRecordAsTheText) {
  const std::filesystem::path real =
      std::filesystem::path(VELMORA_TEST_FIXTURES) / "transcripts" / "claude-code-2.0.29-session.jsonl";
  std::ifstream in(real, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto streamed = read(real);
  ASSERT_TRUE(streamed);
  // Comparing the serialised forms checks the whole output at once, so the expectations below need
  // to pin just a few values.
  EXPECT_EQ(serialise(*streamed), serialise(collected(text)));
  EXPECT_EQ(streamed->session_id, "06381696-0074-49f8-863e-6ad4fac507f9");
  EXPECT_EQ(streamed->branch, "feat/fix-ordering");
  ASSERT_EQ(streamed->turns.size(), 5u);
  EXPECT_EQ(streamed->turns[0].text, "/clear");
  EXPECT_EQ(streamed->agent_calls.at("862cae62"), "toolu_012LMqPjwsTcRqSVumCkyiDJ");
  EXPECT_EQ(streamed->task_status.at("toolu_012LMqPjwsTcRqSVumCkyiDJ"), "completed");
  const ToolCall& question = streamed->turns[3].tool_calls.at(0);
  EXPECT_EQ(question.name, "AskUserQuestion");
  EXPECT_EQ(question.format, "json");
  EXPECT_TRUE(question.input->starts_with(R"({"questions":[{"header":"Approach","multiSelect":false,"options":[)"))
      << *question.input;

  // Lines longer than the read window, CRLF endings and no final line break.
  std::string long_lines = user("\"" + std::string(3 << 20, 'a') + "\"");
  // Puts the carriage return before the line break, which is the last character, so the line ends
  // in CRLF.
  long_lines.insert(long_lines.size() - 1, "\r");
  long_lines += user("\"b\"");
  // Drops the last line break, so the final line ends with the file.
  long_lines.pop_back();
  const auto long_record = read(write("long.jsonl", long_lines));
  ASSERT_TRUE(long_record);
  ASSERT_EQ(long_record->turns.size(), 2u);
  // The full 3 MiB survive: user text is not clipped the way tool output is, and the carriage
  // return has not leaked in.
  EXPECT_EQ(long_record->turns[0].text.size(), 3u << 20);
  EXPECT_EQ(long_record->turns[1].text, "b");
}

// One invalid byte rejects the whole file, even after a good line, whereas broken JSON costs just
// its own line. The lone \xC3 begins a two-byte character that the end of the file cuts off.
TEST_F(ClaudeReadFile, InvalidUtf8AnywhereAndNonRegularFilesAreUnreadable) {
  EXPECT_EQ(read(write("bad.jsonl", user("\"ok\"") + "{\"x\":\"\xff\"}\n")).error(), jsonl::ReadFailure::Unreadable);
  EXPECT_EQ(read(write("bad-tail.jsonl", user("\"ok\"") + "\xC3")).error(), jsonl::ReadFailure::Unreadable);
  EXPECT_EQ(read(dir_ / "missing.jsonl").error(), jsonl::ReadFailure::Unreadable);
  EXPECT_EQ(read(dir_).error(), jsonl::ReadFailure::Unreadable);
  const std::filesystem::path fifo = dir_ / "fifo.jsonl";
  // Asserted because a missing pipe would be Unreadable too, and the next check would then pass
  // without testing anything.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(read(fifo).error(), jsonl::ReadFailure::Unreadable);  // would block if opened
  // An empty file can be read but names no session, hence the different failure.
  EXPECT_EQ(read(write("empty.jsonl", "")).error(), jsonl::ReadFailure::NotSession);
}

}  // namespace
}  // namespace velmora::logs::claude
