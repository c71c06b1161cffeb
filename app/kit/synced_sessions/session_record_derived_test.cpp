/*
 * Pins the values derived from decoded session records: formatted durations and counts, tool-call
 * summaries, model badges, the order of nested subagents and the header line. Most record cases
 * start as JSON text and pass through the decoder, so they also depend on its member names and on
 * how it treats absent members. Subagent cases wrap their JSON in a turn with one tool call and
 * take the first subagent of the flattened list.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/cli_records/session_record.hpp"
#include "kit/cli_records/subagent_format.hpp"
#include "kit/synced_sessions/tool_call_summary.hpp"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora::kit::sessions {
namespace {

SessionRecord record(const char* json) {
  const auto decoded = SessionRecord::decode(QByteArray(json));
  EXPECT_TRUE(decoded) << json;
  // A failed decode is reported with its JSON, and the test goes on with an empty record instead
  // of stopping.
  return decoded.value_or(SessionRecord{});
}

// Depth-first order puts the outermost subagent at index 0. It is returned by value because the
// record it came from is a temporary.
SessionRecord::Subagent subagent(const char* json) { return record(json).subagents().at(0); }

TEST(SubagentFormat, Durations) {
  // Fractions are cut, not rounded, and from one hour on the seconds are dropped: 7505 is 2 h, 5
  // min and 5 s, shown as "2h 05m". Negative, infinite and NaN inputs give no text, while -0.0
  // counts as zero. The huge value is capped at the largest 64-bit integer, 9223372036854775807
  // seconds, which makes 2562047788015215 hours and 30 minutes.
  const struct {
    double seconds;
    std::optional<const char*> text;
  } cases[] = {
      {0, "0s"},     {-0.0, "0s"},        {45, "45s"},      {59.9, "59s"},          {60, "1m 00s"},
      {307, "5m 07s"}, {3599, "59m 59s"}, {3600, "1h 00m"}, {7505, "2h 05m"},       {-1, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt}, {std::nan(""), std::nullopt},
      {1e300, "2562047788015215h 30m"},
  };
  for (const auto& c : cases) {
    const auto text = SubagentFormat::duration(c.seconds);
    EXPECT_EQ(text, c.text ? std::optional(QString::fromLatin1(*c.text)) : std::nullopt) << c.seconds;
  }
}

TEST(SubagentFormat, Grouping) {
  // The minus sign does not count as a digit, so -1234 is grouped as "-1,234".
  const std::pair<std::int64_t, const char*> cases[] = {
      {1, "1"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"}, {-1234, "-1,234"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(SubagentFormat::grouped(n), QString::fromLatin1(text)) << n;
}

TEST(ToolCallSummary, LineCount) {
  // One final line break is ignored, and what remains counts as its breaks plus one, or 0 if
  // nothing remains. So "\n" gives 0 but "\n\n" gives 2, the remaining break separating two empty
  // lines. A lone "\r" does not break a line.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"", 0}, {"\n", 0}, {"a", 1}, {"a\nb\n", 2}, {"a\n\n", 2}, {"a\r\nb", 2}, {"a\r\nb\r\n", 2},
      {"\r\n", 0}, {"a\rb", 1}, {"\n\n", 2},
  };
  for (const auto& [text, count] : cases) EXPECT_EQ(ToolCallSummary::lineCount(QString::fromLatin1(text)), count) << text;
}

TEST(ToolCallSummary, Outcome) {
  SessionRecord::ToolCall call;
  EXPECT_EQ(ToolCallSummary::outcome(call), std::nullopt);
  call.exitCode = 2;
  EXPECT_EQ(ToolCallSummary::outcome(call), u"exit 2"_qs);
  call.status = u"completed"_qs;
  // An exit code of 0 is still shown next to the status: zero is a value here, not an absence.
  call.exitCode = 0;
  EXPECT_EQ(ToolCallSummary::outcome(call), u"completed · exit 0"_qs);
  call.exitCode.reset();
  EXPECT_EQ(ToolCallSummary::outcome(call), u"completed"_qs);
}

TEST(SessionRecordDerived, HasDetailAndNames) {
  // An empty path and an empty subagent count as detail because they are present. The second call
  // has a status, exit code and format, and none of these count.
  const SessionRecord r = record(R"({"turns":[{"tool_calls":[{"name":"Read","path":""},{"name":"Bash","status":"ok","exit_code":0,"format":"x"},
      {"name":"Task","subagent":{}}]}]})");
  const auto& calls = r.turns[0].calls;
  EXPECT_TRUE(calls[0].hasDetail());
  EXPECT_FALSE(calls[1].hasDetail());
  EXPECT_TRUE(calls[2].hasDetail());
  EXPECT_EQ(r.turns[0].toolCalls(), (std::vector<QString>{u"Read"_qs, u"Bash"_qs, u"Task"_qs}));
}

TEST(SessionRecordDerived, MainModel) {
  // "<synthetic>" is passed over even when it comes first; a list holding nothing else gives no
  // model, just like a missing list.
  EXPECT_EQ(record(R"({"models":["<synthetic>","opus"]})").mainModel(), u"opus"_qs);
  EXPECT_EQ(record(R"({"models":["<synthetic>"]})").mainModel(), std::nullopt);
  EXPECT_EQ(record("{}").mainModel(), std::nullopt);
}

TEST(SessionRecordDerived, ModelBadges) {
  const SessionRecord r = record(R"({"turns":[{"role":"assistant","model":"a"},{"role":"assistant","model":"a"},
      {"role":"user","model":"z"},{"role":"assistant","model":"b"},{"role":"assistant"},{"role":"assistant","model":"a"}]})");
  // Keys are turn indexes where the model changes. Starting from "a", turns 0 and 1 match, the
  // user's "z" is ignored, turn 3 switches to "b", turn 4 names no model and changes nothing, and
  // turn 5 switches back. With no starting model, turn 0 is a change as well.
  EXPECT_EQ(SessionRecord::modelBadges(r.turns, u"a"_qs), (std::map<std::int64_t, QString>{{3, u"b"_qs}, {5, u"a"_qs}}));
  EXPECT_EQ(SessionRecord::modelBadges(r.turns, std::nullopt),
            (std::map<std::int64_t, QString>{{0, u"a"_qs}, {3, u"b"_qs}, {5, u"a"_qs}}));
}

TEST(SessionRecordDerived, SubagentsDepthFirstInDocumentOrder) {
  // "1.1" hangs from a call inside "1", so it must come before "2", the next call of the outer
  // turn. The call without a subagent adds nothing.
  const SessionRecord r = record(R"({"turns":[
      {"tool_calls":[{"subagent":{"id":"1","turns":[{"tool_calls":[{"subagent":{"id":"1.1"}}]}]}},{"subagent":{"id":"2"}}]},
      {"tool_calls":[{"name":"none"},{"subagent":{"id":"3"}}]}]})");
  QStringList ids;
  for (const auto& s : r.subagents()) ids << s.id;
  EXPECT_EQ(ids, (QStringList{u"1"_qs, u"1.1"_qs, u"2"_qs, u"3"_qs}));
}

TEST(SessionRecordDerived, FinalAnswerAndSteps) {
  // In the first case turn 2 is an assistant turn holding only whitespace, so turn 1 is the answer
  // and turns 0 and 2 are the steps. With no assistant turn, everything is a step.
  const struct {
    const char* turns;
    std::optional<std::size_t> index;
    std::size_t steps;
  } cases[] = {
      {R"([{"role":"user","text":"q"},{"role":"assistant","text":" answer\n"},{"role":"assistant","text":" \n "}])", 1, 2},
      {R"([{"role":"user","text":"q"},{"role":"event","text":"e"}])", std::nullopt, 2},
      {R"([])", std::nullopt, 0},
      {R"([{"role":"assistant","text":"only"}])", 0, 0},
  };
  for (const auto& c : cases) {
    const auto s = subagent((std::string(R"({"turns":[{"tool_calls":[{"subagent":{"turns":)") + c.turns + "}}]}]}").c_str());
    EXPECT_EQ(s.finalAnswerIndex(), c.index) << c.turns;
    EXPECT_EQ(s.steps().size(), c.steps) << c.turns;
  }
  const auto s = subagent(R"({"turns":[{"tool_calls":[{"subagent":{"turns":[{"role":"assistant","text":" answer\n"}]}}]}]})");
  // Whitespace is disregarded when judging whether a turn is blank, but the returned text keeps
  // it.
  EXPECT_EQ(s.finalAnswer(), u" answer\n"_qs);
}

TEST(SessionRecordDerived, Headers) {
  const auto header = [](const char* body) {
    return subagent((std::string(R"({"turns":[{"tool_calls":[{"subagent":)") + body + "}]}]}").c_str()).header();
  };
  EXPECT_EQ(header(R"({"name":"explore"})"), u"explore");
  EXPECT_EQ(header(R"({})"), u"subagent");
  // Start and end are 307.5 seconds apart, shown as "5m 07s"; 1000 + 234 tokens become "1,234";
  // and the cost is cut to four decimals, 0.01234 to "$0.0123".
  EXPECT_EQ(header(R"({"name":"n","models":["a","b"],"started_at":"2026-01-01T00:00:00Z","ended_at":"2026-01-01T00:05:07.500Z",
      "totals":{"input_tokens":1000,"output_tokens":234,"cache_read_tokens":0,"cache_creation_tokens":0,"cost_usd":0.01234},
      "status":"completed"})"),
            u"n · a, b · 5m 07s · 1,234 tokens · $0.0123 · completed");
  // A cost of zero is still shown, whereas totals without token counts add no tokens part.
  EXPECT_EQ(header(R"({"name":"n","totals":{"cost_usd":0}})"), u"n · $0.0000");
  // The end lies five minutes before the start, and a negative duration has no text, so the part
  // is left out. An unreadable start date below has the same effect.
  EXPECT_EQ(header(R"({"name":"n","started_at":"2026-01-01T00:05:00Z","ended_at":"2026-01-01T00:00:00Z"})"), u"n");
  EXPECT_EQ(header(R"({"name":"n","started_at":"yesterday","ended_at":"2026-01-01T00:00:00Z"})"), u"n");
}

TEST(SessionRecordDerived, TotalsSaturate) {
  // The sum stops at the largest value, since signed overflow is undefined in C++. The cost is no
  // part of it: 1 + 2 + 3 + 4 stays 10 next to 9.5.
  SessionRecord::Totals totals{std::numeric_limits<std::int64_t>::max(), 1, 0, 0, std::nullopt};
  EXPECT_EQ(totals.all(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ((SessionRecord::Totals{1, 2, 3, 4, 9.5}).all(), 10);
}

}  // namespace
}  // namespace velmora::kit::sessions
