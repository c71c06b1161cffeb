/*
 * These tests check how a JSON text becomes a SessionRecord. Each case goes through one helper
 * that yields none when decoding fails, and the fields of the result are then compared. Tests that
 * look inside a record assert first that it exists, because dereferencing an empty optional is
 * undefined.
 */
#include "kit/cli_records/session_record.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::sessions {
namespace {

std::optional<SessionRecord> decode(const char* json) { return SessionRecord::decode(QByteArray(json)); }

TEST(SessionRecordDecoding, EveryKeyHasItsDefault) {
  const auto empty = decode("{}");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(*empty, SessionRecord{});
  EXPECT_EQ(empty->schemaVersion, 1);
  // Null under a number, a list and a text key counts as missing. Comparing the optional itself
  // with a record makes a failed decode show up as a mismatch.
  EXPECT_EQ(decode(R"({"schema_version":null,"models":null,"branch":null})"), SessionRecord{});

  const auto turn = decode(R"({"turns":[{}]})");
  ASSERT_TRUE(turn.has_value());
  EXPECT_EQ(turn->turns[0], SessionRecord::Turn{});

  const auto sub = decode(R"({"turns":[{"tool_calls":[{"subagent":{}}]}]})");
  ASSERT_TRUE(sub.has_value());
  // An empty object still yields a subagent, with a fallback name that is not empty.
  const SessionRecord::Subagent& subagent = *sub->turns[0].calls[0].subagent;
  EXPECT_EQ(subagent.name, "subagent");
  EXPECT_EQ(subagent.totals, SessionRecord::Totals{});
}

TEST(SessionRecordDecoding, NumbersTurnsByPositionInEachList) {
  const auto record = decode(R"({"turns":[
      {"id":9},{"role":"assistant","tool_calls":[{"name":"Task","subagent":{"turns":[{},{}]}}]},{}]})");
  ASSERT_TRUE(record.has_value());
  ASSERT_EQ(record->turns.size(), 3u);
  // Position decides the id, so the first turn gets 0 although its JSON says 9. The subagent's own
  // list starts again at 0.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(record->turns[i].id, static_cast<std::int64_t>(i));
  const auto& inner = record->turns[1].calls[0].subagent->turns;
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[0].id, 0);
  EXPECT_EQ(inner[1].id, 1);
}

TEST(SessionRecordDecoding, CopiesNestedSubagentsDeeply) {
  const auto record = decode(R"({"turns":[{"tool_calls":[{"subagent":{"name":"a","turns":[
      {"tool_calls":[{"subagent":{"name":"b"}}]}]}}]}]})");
  ASSERT_TRUE(record.has_value());
  SessionRecord copy = *record;
  EXPECT_EQ(copy, *record);
  // The change is made two subagents down. If a copy shared its nested subagents, the original
  // would change too and both checks below would fail.
  copy.turns[0].calls[0].subagent->turns[0].calls[0].subagent->name = "changed";
  EXPECT_NE(copy, *record);
  EXPECT_EQ(record->turns[0].calls[0].subagent->turns[0].calls[0].subagent->name, "b");
  EXPECT_TRUE(record->turns[0].calls[0].subagent->turns[0].calls[0].subagent->turns.empty());
}

TEST(SessionRecordDecoding, ReadsToolCallsFromTheirWireKey) {
  // The member is called calls but the wire key is "tool_calls". The entry under "calls" must be
  // ignored, not merged, so one call named "y" remains.
  const auto record = decode(R"({"turns":[{"calls":[{"name":"x"}],"tool_calls":[{"name":"y","exit_code":2}]}]})");
  ASSERT_TRUE(record.has_value());
  ASSERT_EQ(record->turns[0].calls.size(), 1u);
  EXPECT_EQ(record->turns[0].calls[0].name, "y");
  EXPECT_EQ(record->turns[0].calls[0].exitCode, 2);
}

TEST(SessionRecordDecoding, AWrongTypeFailsUpward) {
  // One bad value voids the whole record, however deep it sits. A quoted number is not converted
  // and 1.5 is not rounded to a token count.
  for (const char* json : {R"({"agent":5})", R"({"turns":{}})", R"({"truncated":"yes"})",
                           R"({"turns":[{"tool_calls":[{"exit_code":"2"}]}]})",
                           R"({"turns":[{"tool_calls":[{"subagent":{"totals":{"input_tokens":1.5}}}]}]})",
                           R"([])", R"(not json)"}) {
    EXPECT_EQ(decode(json), std::nullopt) << json;
  }
  const auto ignored = decode(R"({"collector_version":3,"totals":{"x":1},"outcome":"ok"})");
  EXPECT_TRUE(ignored.has_value());
}

TEST(SessionRecordDecoding, KeepsCostsAndTexts) {
  const auto record = decode(R"({"agent":"claude_code","session_id":"s1","repo":"acme","models":["a","b"],
      "turns":[{"tool_calls":[{"subagent":{"id":"x","totals":{"input_tokens":3,"cost_usd":0.25}}}]}],
      "truncated":true,"omitted_turns":4,"omitted_subagent_turns":2,"detail":"full"})");
  ASSERT_TRUE(record.has_value());
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(record->models, (std::vector<QString>{"a", "b"}));
  EXPECT_TRUE(record->truncated);
  EXPECT_EQ(record->omittedTurns, 4);
  EXPECT_EQ(record->omittedSubagentTurns, 2);
  EXPECT_EQ(record->detail, "full");
  const auto& totals = record->turns[0].calls[0].subagent->totals;
  EXPECT_EQ(totals.inputTokens, 3);
  // 0.25 has an exact binary form, so plain equality is enough.
  EXPECT_EQ(totals.costUsd, 0.25);
}

}  // namespace
}  // namespace velmora::kit::sessions
