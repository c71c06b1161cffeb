/*
 * Pins the exact JSON text of a record and checks that the sizes measured without building that
 * text agree with it. The early tests compare whole literal texts, so key order, left-out keys and
 * nulls all matter. The later ones serialise a record and hold `measure` against the length of the
 * text and against `escaped_len` of it. For long texts the escaping of single bytes is the
 * reference, and the last test fixes such counts by hand.
 */
#include "logs/record/serialise.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "logs/record/build.hpp"

namespace velmora::logs {
namespace {

// The totals of a record that has counted nothing: token counts are written as zeros, while a cost
// that was never set is null rather than 0.
constexpr std::string_view kZeroTotals =
    R"({"input_tokens":0,"output_tokens":0,"cache_read_tokens":0,"cache_creation_tokens":0,"reasoning_tokens":0,"cost_usd":null})";

SessionRecord fresh() {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.session_id = "s1";
  return record;
}

TEST(Serialise, FreshRecordWritesEveryKeyInOrder) {
  EXPECT_EQ(serialise(fresh()),
            std::string(R"({"schema_version":3,"agent":"claude_code","collector_version":3,"detail":"full",)"
                        R"("session_id":"s1","repo":"","branch":null,"models":[],"started_at":null,"ended_at":null,)"
                        R"("turns":[],"totals":)") +
                std::string(kZeroTotals) +
                R"(,"outcome":null,"truncated":false,"omitted_turns":0,"omitted_subagent_turns":0})");
}

TEST(Serialise, OptionalFieldsPresent) {
  SessionRecord record = SessionRecord::make(kCodexAgent);
  record.detail = Detail::Summary;
  record.session_id = "s";
  record.repo = "/r";
  record.branch = "main";
  record.models = {"m1", "m2"};
  record.started_at = "t0";
  record.ended_at = "t1";
  record.outcome = "done";
  record.truncated = true;
  record.omitted_turns = 2;
  record.omitted_subagent_turns = 5;
  // Each value differs from the others, so two swapped token fields would show in the text.
  record.totals = {1, 2, 3, 4, 5, 0.25};
  // These four fields are filled but have no key in the expected text: they are state kept with
  // the record and must stay out of the output.
  record.cwds = {"/never/written"};
  record.status = "running";
  record.agent_calls["/root/x"] = "c1";
  record.task_status["c1"] = "completed";
  EXPECT_EQ(serialise(record),
            R"({"schema_version":3,"agent":"codex","collector_version":3,"detail":"summary","session_id":"s",)"
            R"("repo":"/r","branch":"main","models":["m1","m2"],"started_at":"t0","ended_at":"t1","turns":[],)"
            R"("totals":{"input_tokens":1,"output_tokens":2,"cache_read_tokens":3,"cache_creation_tokens":4,)"
            R"("reasoning_tokens":5,"cost_usd":0.25},"outcome":"done","truncated":true,"omitted_turns":2,)"
            R"("omitted_subagent_turns":5})");
}

// Cuts the main `turns` array out of the text. The 8 is the length of `"turns":` with its quotes
// and colon. The end is searched from the back because a subagent writes a `totals` key of its own
// inside the array, and a forward search would stop there.
std::string turns_json(const SessionRecord& record) {
  const std::string text = serialise(record);
  const std::size_t from = text.find("\"turns\":") + 8;
  return text.substr(from, text.rfind(",\"totals\":") - from);
}

TEST(Serialise, TurnsCallsAndSubagents) {
  SessionRecord record = fresh();
  // An empty time is written as `"at":null`, and a turn without a model has no `model` key at all.
  record.turns.push_back(Turn::make(Role::User, "", "hi"));
  Turn answer = Turn::make(Role::Assistant, "t", "");
  answer.model = "m";
  // Unset call fields are left out instead of written as null, and `id` is not written even when
  // set, so this call shrinks to its name.
  answer.tool_calls.push_back(ToolCall{.name = "Read", .id = "never"});
  ToolCall full{.name = "Bash", .format = "shell", .path = "/p", .input = "ls", .output = "a", .status = "error",
                .exit_code = -2};
  SessionRecord child = SessionRecord::make(kClaudeCodeAgent);
  child.turns.push_back(Turn::make(Role::Reasoning, "", "r"));
  // The blank name falls back to "subagent" and the empty description becomes null.
  full.subagent = std::make_unique<Subagent>(Subagent::from_record(std::move(child), "a1", "  ", ""));
  answer.tool_calls.push_back(std::move(full));
  record.turns.push_back(std::move(answer));
  record.turns.push_back(Turn::make(Role::Event, "e", "note"));
  EXPECT_EQ(turns_json(record),
            std::string(R"([{"role":"user","at":null,"text":"hi","tool_calls":[]},)"
                        R"({"role":"assistant","at":"t","model":"m","text":"","tool_calls":[{"name":"Read"},)"
                        R"({"name":"Bash","format":"shell","path":"/p","input":"ls","output":"a","status":"error",)"
                        R"("exit_code":-2,"subagent":{"id":"a1","name":"subagent","description":null,"models":[],)"
                        R"("started_at":null,"ended_at":null,"status":null,"totals":)") +
                std::string(kZeroTotals) +
                R"(,"turns":[{"role":"reasoning","at":null,"text":"r","tool_calls":[]}],"truncated":false,)"
                R"("omitted_turns":0}}]},{"role":"event","at":"e","text":"note","tool_calls":[]}])");
}

TEST(Serialise, CostUsesShortestRoundTripAndNullWhenNotFinite) {
  const struct {
    double cost;
    std::string_view written;
  } cases[] = {
      {0.1, "0.1"},
      {0.0, "0"},
      {1.0 / 3.0, "0.3333333333333333"},
      {12.5, "12.5"},
      {1e-7, "1e-7"},
      {1.5e-300, "1.5e-300"},
      {2e21, "2e21"},
      {-0.00001, "-1e-5"},
      {123456.0, "123456"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    SessionRecord record = fresh();
    record.totals.cost_usd = c.cost;
    const std::string text = serialise(record);
    // The cost is the last key of the totals, so the closing brace in the searched text pins the
    // end of the number: "0.1" cannot match a longer form such as 0.10000000000000001.
    EXPECT_NE(text.find("\"cost_usd\":" + std::string(c.written) + "}"), std::string::npos) << text;
  }
}

TEST(Serialise, EscapesOnlyWhatJsonRequires) {
  SessionRecord record = fresh();
  record.repo = "q\" b\\ \b\t\n\f\r \x01\x1f\x7f / \xC3\xA9 \xF0\x9F\x98\x80";
  const std::string text = serialise(record);
  EXPECT_NE(text.find(R"("repo":"q\" b\\ \b\t\n\f\r \u0001\u001f)" "\x7f / \xC3\xA9 \xF0\x9F\x98\x80\""),
            std::string::npos)
      << text;
}

TEST(Serialise, MeasureMatchesTheText) {
  SessionRecord record = fresh();
  // Each kind of byte grows differently, so `escaped` cannot be worked out from `bytes`. A quote
  // takes 2 bytes in the text and 4 when escaped again, a newline 2 and then 3, and 0x01 takes 6
  // and then 7.
  record.repo = "a\"b\\c\nd\x01";
  Turn turn = Turn::make(Role::User, "t", "line\n\"quoted\"\t\x02");
  turn.tool_calls.push_back(ToolCall{.name = "x", .input = "\\"});
  record.turns.push_back(std::move(turn));
  const std::string text = serialise(record);
  const Size size = measure(record);
  EXPECT_EQ(size.bytes, text.size());
  EXPECT_EQ(size.escaped, escaped_len(text));
}

// Dropping turns to fit the cap takes each turn's measure from the record's: it must be what
// the turn measures alone, subagent turns counted in their call and never as main turns.
TEST(Serialise, EachTurnsMeasureIsTheTurnsOwn) {
  SessionRecord record = fresh();
  record.turns.push_back(Turn::make(Role::User, "t", "a\"b\\c\nd\x01"));
  Turn answer = Turn::make(Role::Assistant, "", "");
  ToolCall call{.name = "Task", .input = "{\"q\":\"\\n\"}", .output = std::string(40, '\t')};
  SessionRecord child = SessionRecord::make(kClaudeCodeAgent);
  child.turns.push_back(Turn::make(Role::Assistant, "", "inner \"text\""));
  child.turns.push_back(Turn::make(Role::User, "", "more"));
  call.subagent = std::make_unique<Subagent>(Subagent::from_record(std::move(child), "a1", "n", "d"));
  answer.tool_calls.push_back(std::move(call));
  record.turns.push_back(std::move(answer));
  // The 70 control bytes take 420 bytes in the text and 490 once that text is escaped again.
  record.turns.push_back(Turn::make(Role::Event, "e", std::string(70, '\x02')));

  std::vector<Size> sizes(5, Size{1, 1});  // what was there before is replaced
  const Size whole = measure(record, sizes);
  EXPECT_EQ(whole.bytes, measure(record).bytes);
  EXPECT_EQ(whole.escaped, measure(record).escaped);
  // Three main turns must give three sizes, neither the five stale entries nor two more for the
  // child's turns. The check has to stop the test on failure, since the loop below indexes
  // `record.turns` by the length of `sizes`.
  ASSERT_EQ(sizes.size(), record.turns.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_EQ(sizes[i].bytes, measure(record.turns[i]).bytes) << "turn " << i;
    EXPECT_EQ(sizes[i].escaped, measure(record.turns[i]).escaped) << "turn " << i;
  }
}

// Long texts go through the block-at-a-time paths: every byte value, at every offset into a
// block, must escape and count exactly as it does alone, also along a long run of the widest
// bytes, whose counts pile up block after block.
TEST(Serialise, LongTextsEscapeAndCountAsEachByteAlone) {
  std::string bytes;
  // The counter is an int because a char could not reach 256, and appending byte by byte keeps the
  // zero byte, which would end a C string.
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  // Each of these 1024 bytes becomes a six-byte escape, so the run alone counts 6144.
  const std::string widest(16 * 64, '\x01');
  for (std::size_t shift = 0; shift < 17; ++shift) {
    // The leading filler moves all that follows by 0 to 16 bytes, and the trailing one varies what
    // is left over at the end. The byte table stands on both sides of the wide run, so it is also
    // met after large counts have built up.
    const std::string text = std::string(shift, 'x') + bytes + widest + bytes + std::string(shift, 'y');
    std::string expected = "\"";
    std::uint64_t expected_len = 0;
    for (const char c : text) {
      std::string alone;
      append_json_string(alone, std::string_view(&c, 1));
      // Drops the two quotes put around the single byte, so that the pieces join into one string
      // body.
      expected += alone.substr(1, alone.size() - 2);
      expected_len += escaped_len(std::string_view(&c, 1));
    }
    expected += '"';
    std::string written;
    append_json_string(written, text);
    EXPECT_EQ(written, expected) << "shift " << shift;
    EXPECT_EQ(escaped_len(text), expected_len) << "shift " << shift;

    // The same text inside a record also tests the second escaping, which `measure` has to count
    // without having the serialised text at hand.
    SessionRecord record = fresh();
    record.turns.push_back(Turn::make(Role::User, "t", text));
    const std::string serialised = serialise(record);
    const Size size = measure(record);
    EXPECT_EQ(size.bytes, serialised.size()) << "shift " << shift;
    EXPECT_EQ(size.escaped, escaped_len(serialised)) << "shift " << shift;
  }
}

TEST(Serialise, EscapedLenCountsEscapes) {
  EXPECT_EQ(escaped_len(""), 0u);
  EXPECT_EQ(escaped_len("ab"), 2u);
  EXPECT_EQ(escaped_len("\"\\"), 4u);
  EXPECT_EQ(escaped_len("\b\t\n\f\r"), 10u);
  EXPECT_EQ(escaped_len("\x01\x1f"), 12u);
  EXPECT_EQ(escaped_len("\xC3\xA9/"), 3u);
}

}  // namespace
}  // namespace velmora::logs
