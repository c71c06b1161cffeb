/*
 * Tests the repair of broken escapes, the redacted upload body and the dropping of turns from
 * oversized records. Sizes are checked against the library's own limit constant, so these tests do
 * not fix its value. The body tests go through the real redaction library and therefore depend on
 * which texts it reports and how it names them.
 */
#include "logs/reader/body.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <velmora_redact/redact.hpp>

#include "logs/record/serialise.hpp"

namespace velmora::logs {
namespace {

// The cases cover a backslash before a marker, valid escapes that must stay unchanged, a backslash
// as the last byte, and a letter that forms no escape.
TEST(RepairEscapes, DoublesOnlyBackslashesThatStartNoEscape) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"("a\[REDACTED:email]")", R"("a\\[REDACTED:email]")"},
      {R"("ok \" \\ \/ \n \u00e9")", R"("ok \" \\ \/ \n \u00e9")"},
      {"\"end\\", "\"end\\\\"},
      {R"("\x")", R"("\\x")"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(repair_escapes(in), out) << in;
}

TEST(MakeBody, RedactsTheWholeTextAndKeepsItJson) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.session_id = "mail alice@example.com";  // not a content string: only the second pass sees it
  auto body = make_body(record);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->findings, 1u);
  EXPECT_NE(body->text.find("mail [REDACTED:email]"), std::string::npos);
  EXPECT_TRUE(nlohmann::json::accept(body->text));

  SessionRecord clean = SessionRecord::make(kClaudeCodeAgent);
  // With nothing to redact, the body must equal the serialised record byte for byte.
  EXPECT_EQ(make_body(clean)->text, serialise(clean));
}

// The "n" of an escaped line break before 31 letters and digits makes a 32-character run for
// the pass over the body; its redaction begins after the escape.
TEST(MakeBody, KeepsEveryEscapeWhole) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.turns.push_back(Turn::make(Role::User, "", "len 31 next line:\nq7Vb2Xk9Lm4Rt8Zw1Yc6Hd3Jf5Gs0Np\nend"));
  auto body = make_body(record);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->findings, 1u);
  EXPECT_NE(body->text.find(R"(next line:\n[REDACTED:high_entropy]\nend)"), std::string::npos) << body->text;
}

TEST(FitForRedaction, DropsTurnsBehindOneMarkUntilTheBodyFits) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.turns.push_back(Turn::make(Role::User, "t0", "opening"));
  record.turns.push_back(Turn::make(Role::Event, "t1", "2 earlier turn(s) omitted to fit the upload size cap"));
  // Twelve turns of 200,000 bytes make about 2.4 MB, which is enough to force dropping.
  for (int i = 0; i < 12; ++i) record.turns.push_back(Turn::make(Role::Assistant, "", std::string(200000, 'a' + i)));
  // This agrees with the count in the mark above, so subtracting 2 later gives the turns dropped
  // by this call.
  record.omitted_turns = 2;

  fit_for_redaction(record);
  EXPECT_LE(serialise(record).size(), velmora_redact::kMaxInputBytes);
  // At least the opening turn, the mark and one later turn must remain.
  ASSERT_GE(record.turns.size(), 3u);
  EXPECT_EQ(record.turns[0].text, "opening");
  // The new mark takes over the time of the one it replaces.
  EXPECT_EQ(record.turns[1].at, "t1");
  const std::uint64_t dropped = record.omitted_turns - 2;
  EXPECT_GT(dropped, 0u);
  EXPECT_EQ(record.turns[1].text, std::to_string(2 + dropped) + " earlier turn(s) omitted to fit the upload size cap");
  // The record began with 14 turns: the opening, the mark and twelve others. The mark is replaced,
  // not added, so only `dropped` turns are missing.
  EXPECT_EQ(record.turns.size(), 2 + 12 - dropped);
  EXPECT_TRUE(record.truncated);
  EXPECT_TRUE(make_body(record));

  SessionRecord small = SessionRecord::make(kClaudeCodeAgent);
  small.turns.push_back(Turn::make(Role::User, "", "hi"));
  // No size is passed, so the function measures the record itself, finds that it fits and leaves
  // it alone.
  fit_for_redaction(small);
  EXPECT_EQ(small.turns.size(), 1u);
  EXPECT_FALSE(small.truncated);
}

}  // namespace
}  // namespace velmora::logs
