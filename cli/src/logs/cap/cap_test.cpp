/*
 * Builds records whose sizes are known in advance, runs them through cap and the reductions it
 * rests on, and checks which turns remain, what the marks say and what the counters hold. The
 * helpers make turns of plain filler, so text length maps directly to serialised size. The cap
 * tests follow its stages in order: untouched at the limit, subagent turns dropped, main turns
 * dropped, texts shortened. The rest call shrink_turns, detail_turns, truncate_text and the clip
 * functions directly on small turn lists.
 */
#include "logs/cap/cap.hpp"

#include <gtest/gtest.h>

#include "logs/cap/reduce.hpp"
#include "logs/clean/clip.hpp"
#include "logs/record/serialise.hpp"

namespace velmora::logs {
namespace {

SessionRecord record_with(std::vector<Turn> turns) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.session_id = "s";
  record.turns = std::move(turns);
  return record;
}

// The default role matters: kept_turn looks for the last non-blank Assistant turn, so filler that
// must be droppable inside a subagent is passed as User. An empty `at` leaves the turn without a
// time.
Turn text_turn(std::size_t bytes, std::string_view at = "", Role role = Role::Assistant, char fill = 'a') {
  return Turn::make(role, at, std::string(bytes, fill));
}

// A one-turn record whose turn text is sized so that the record measures exactly `bytes`.
SessionRecord record_of_size(std::uint64_t bytes) {
  SessionRecord record = record_with({});
  record.turns.push_back(text_turn(0));
  // The record is measured with an empty text first, and each 'a' then adds one byte. `bytes` must
  // be at least that bare size, or the unsigned subtraction wraps.
  record.turns[0].text.assign(bytes - measure(record).bytes, 'a');
  return record;
}

std::unique_ptr<Subagent> subagent_of(std::vector<Turn> turns) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.turns = std::move(turns);
  return std::make_unique<Subagent>(Subagent::from_record(std::move(record), "a", "Explore", ""));
}

// Exactly 786432 bytes is still within the cap, since within_cap compares with <=, and the record
// must leave byte for byte as it came.
TEST(Cap, SerialisedBoundary) {
  SessionRecord exact = record_of_size(786432);
  ASSERT_EQ(measure(exact).bytes, 786432u);
  ASSERT_LE(measure(exact).escaped, 1015808u);
  const std::string before = serialise(exact);
  cap(exact);
  EXPECT_EQ(serialise(exact), before);

  // One byte over the cap means 257 bytes to shed, because main turns are dropped towards 786176,
  // not 786432. With a single turn there is no opening turn to spare, so dropping starts at index
  // 0.
  SessionRecord over = record_of_size(786433);
  cap(over);
  ASSERT_EQ(over.turns.size(), 1u);  // the only turn went, the cut mark took its place
  EXPECT_EQ(over.turns[0].role, Role::Event);
  EXPECT_EQ(over.turns[0].text, "1 earlier turn(s) omitted to fit the upload size cap");
  EXPECT_FALSE(over.turns[0].model);
  EXPECT_TRUE(over.truncated);
  EXPECT_EQ(over.omitted_turns, 1u);
  EXPECT_EQ(over.omitted_subagent_turns, 0u);
}

// A one-turn record of newlines, whose escaped size is exactly `escaped` while its
// serialised size stays well under the cap.
SessionRecord record_of_escaped_size(std::uint64_t escaped) {
  SessionRecord record = record_with({});
  record.turns.push_back(text_turn(0));
  const std::uint64_t room = escaped - measure(record).escaped;
  // A newline takes two bytes in JSON and three once that JSON is escaped again, so room / 3
  // newlines fill the escaped size and up to two 'a' make up the remainder.
  record.turns[0].text = std::string(room / 3, '\n') + std::string(room % 3, 'a');
  return record;
}

// Here the serialised size is about two thirds of the escaped one, so only the escaped limit can
// trigger the cut. This shows that either limit alone is enough.
TEST(Cap, EscapedBoundary) {
  SessionRecord exact = record_of_escaped_size(1015808);
  ASSERT_EQ(measure(exact).escaped, 1015808u);
  ASSERT_LT(measure(exact).bytes, 786432u);
  cap(exact);
  EXPECT_FALSE(exact.truncated);
  EXPECT_EQ(exact.turns[0].role, Role::Assistant);

  SessionRecord over = record_of_escaped_size(1015809);
  cap(over);
  EXPECT_TRUE(over.truncated);
  EXPECT_EQ(over.omitted_turns, 1u);
}

// The texts total 1000100 bytes, about 214000 over the target of 786176. Two dropped turns of
// 100000 leave roughly 14000 to shed, so a third goes. The opening turn, the mark and seven of the
// ten large turns remain.
TEST(Cap, DropsOldestMainTurnsButKeepsTheFirst) {
  std::vector<Turn> turns;
  turns.push_back(text_turn(100, "", Role::User));
  for (int i = 0; i < 10; ++i) turns.push_back(text_turn(100000, i == 0 ? "" : "t" + std::to_string(i)));
  SessionRecord record = record_with(std::move(turns));
  cap(record);
  EXPECT_LE(measure(record).bytes, 786432u);
  ASSERT_GE(record.turns.size(), 3u);
  EXPECT_EQ(record.turns[0].text.size(), 100u);
  EXPECT_EQ(record.turns[1].role, Role::Event);
  EXPECT_EQ(record.turns[1].text, "3 earlier turn(s) omitted to fit the upload size cap");
  EXPECT_EQ(record.turns[1].at, "t1");  // the first dropped turn had no time
  EXPECT_EQ(record.omitted_turns, 3u);
  EXPECT_EQ(record.turns.size(), 2u + 7u);
}

// The last non-blank answer is the 'z' turn at index 6, so only the six large turns before it may
// go. The excess is about 414000 bytes with the room for the mark, which takes three of them. The
// record then fits, and cap returns before it reaches the main turns.
TEST(Cap, TrimsSubagentTurnsBeforeMainTurns) {
  std::vector<Turn> inner;
  for (int i = 0; i < 6; ++i) inner.push_back(text_turn(200000, "s" + std::to_string(i), Role::User));
  inner.push_back(text_turn(10, "", Role::Assistant, 'z'));
  inner.push_back(text_turn(0, "", Role::User));
  std::vector<Turn> turns;
  turns.push_back(text_turn(10, "", Role::User));
  turns.push_back(text_turn(10));
  turns[1].tool_calls.push_back(ToolCall{.name = "Task"});
  turns[1].tool_calls[0].subagent = subagent_of(std::move(inner));
  SessionRecord record = record_with(std::move(turns));
  cap(record);
  const Subagent& subagent = *record.turns[1].tool_calls[0].subagent;
  EXPECT_LE(measure(record).bytes, 786432u);
  EXPECT_EQ(record.turns.size(), 2u);
  EXPECT_EQ(record.omitted_turns, 0u);
  EXPECT_EQ(record.omitted_subagent_turns, 3u);
  EXPECT_TRUE(record.truncated);
  EXPECT_TRUE(subagent.truncated);
  EXPECT_EQ(subagent.omitted_turns, 3u);
  EXPECT_EQ(subagent.turns[0].text, "3 earlier turn(s) of this subagent omitted to fit the upload size cap");
  EXPECT_EQ(subagent.turns[0].at, "s0");
  // The mark, the large turns s3 to s5, then the answer and the blank turn after it.
  EXPECT_EQ(subagent.turns.size(), 1u + 3u + 2u);
}

// trim_subagents skips a subagent with fewer than two turns without descending into it, so the
// 1200000 bytes one level further down stay out of its reach. Dropping the main turn then takes
// the whole tree with it, and omitted_turns counts that as one.
TEST(Cap, SingleTurnSubagentsAreNotTrimmedNorEntered) {
  std::vector<Turn> deepest;
  for (int i = 0; i < 3; ++i) deepest.push_back(text_turn(400000));
  std::vector<Turn> single;
  single.push_back(text_turn(10));
  single[0].tool_calls.push_back(ToolCall{.name = "Task"});
  single[0].tool_calls[0].subagent = subagent_of(std::move(deepest));
  std::vector<Turn> turns;
  turns.push_back(text_turn(10));
  turns[0].tool_calls.push_back(ToolCall{.name = "Task", .input = "x", .output = "y"});
  turns[0].tool_calls[0].subagent = subagent_of(std::move(single));
  SessionRecord record = record_with(std::move(turns));
  cap(record);
  EXPECT_EQ(record.omitted_subagent_turns, 0u);
  EXPECT_EQ(record.omitted_turns, 1u);  // the one main turn was dropped
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_EQ(record.turns[0].role, Role::Event);
}

// kept_turn returns 0 for the child, so nothing precedes its answer and it gets neither mark nor
// truncated flag, yet the recursion still enters it. In the grandchild the excess of about 414000
// bytes takes two of the four 300000-byte turns.
TEST(Cap, AnswerThatOpensTheSubagentIsKeptButItsSubagentsAreTrimmed) {
  std::vector<Turn> grandchild;
  for (int i = 0; i < 4; ++i) grandchild.push_back(text_turn(300000, "", Role::User));
  grandchild.push_back(text_turn(5));
  std::vector<Turn> child;
  child.push_back(text_turn(5));  // the last non-blank answer
  child.push_back(text_turn(5, "", Role::User));
  child[1].tool_calls.push_back(ToolCall{.name = "Task"});
  child[1].tool_calls[0].subagent = subagent_of(std::move(grandchild));
  std::vector<Turn> turns;
  turns.push_back(text_turn(5));
  turns[0].tool_calls.push_back(ToolCall{.name = "Task"});
  turns[0].tool_calls[0].subagent = subagent_of(std::move(child));
  SessionRecord record = record_with(std::move(turns));
  cap(record);
  const Subagent& child_run = *record.turns[0].tool_calls[0].subagent;
  EXPECT_FALSE(child_run.truncated);
  EXPECT_EQ(child_run.turns.size(), 2u);
  const Subagent& grandchild_run = *child_run.turns[1].tool_calls[0].subagent;
  EXPECT_TRUE(grandchild_run.truncated);
  EXPECT_EQ(grandchild_run.omitted_turns, 2u);
  EXPECT_EQ(record.omitted_subagent_turns, 2u);
  EXPECT_EQ(record.omitted_turns, 0u);
}

// The opening turn alone exceeds the cap but is exempt from dropping when there are two or more
// turns. The loop therefore drops the small second turn, runs out of turns with the excess
// unsettled, and shrink_turns has to cut the opening text.
TEST(Cap, ShrinksWhenDroppingIsNotEnough) {
  std::vector<Turn> turns;
  turns.push_back(text_turn(900000, "", Role::User));
  turns.push_back(text_turn(10));
  turns[1].tool_calls.push_back(ToolCall{.name = "Bash", .format = "shell", .input = "ls", .output = "out", .exit_code = 1});
  SessionRecord record = record_with(std::move(turns));
  cap(record);
  EXPECT_TRUE(record.truncated);
  EXPECT_EQ(record.omitted_turns, 1u);
  ASSERT_EQ(record.turns.size(), 2u);
  EXPECT_EQ(record.turns[0].text.size(), 2000u);
}

// Only text, input and output are given up; model, path and exit code survive, and a nested
// subagent gets the same treatment.
TEST(ShrinkTurns, CutsTextsAndDropsCallBodies) {
  std::vector<Turn> inner;
  inner.push_back(text_turn(3000));
  inner[0].tool_calls.push_back(ToolCall{.name = "Read", .input = "i"});
  std::vector<Turn> turns;
  turns.push_back(text_turn(2500, "t"));
  turns[0].model = "m";
  turns[0].tool_calls.push_back(ToolCall{.name = "Bash", .format = "shell", .path = "/p", .input = "ls", .output = "o",
                                         .status = "ok", .exit_code = 0});
  turns[0].tool_calls[0].subagent = subagent_of(std::move(inner));
  shrink_turns(turns);
  const ToolCall& call = turns[0].tool_calls[0];
  EXPECT_EQ(turns[0].text.size(), 2000u);
  EXPECT_EQ(turns[0].model, "m");
  EXPECT_FALSE(call.input || call.output);
  EXPECT_EQ(call.path, "/p");
  EXPECT_EQ(call.exit_code, 0);
  EXPECT_EQ(call.subagent->turns[0].text.size(), 2000u);
  EXPECT_FALSE(call.subagent->turns[0].tool_calls[0].input);
}

TEST(DetailTurns, MessagesDropsReasoningAndCallBodies) {
  std::vector<Turn> inner;
  inner.push_back(text_turn(5, "", Role::Reasoning));
  inner.push_back(text_turn(3000));
  inner[1].tool_calls.push_back(ToolCall{.name = "Read", .path = "/x"});
  std::vector<Turn> turns;
  turns.push_back(text_turn(5, "", Role::Reasoning));
  turns.push_back(text_turn(3000, "t"));
  turns[1].tool_calls.push_back(ToolCall{.name = "Bash", .format = "shell", .path = "/p", .input = "ls", .output = "o",
                                         .status = "ok", .exit_code = 0, .id = "c"});
  turns[1].tool_calls[0].subagent = subagent_of(std::move(inner));
  // Longer than the 2000-character summary limit, so the two detail levels below give different
  // results for it.
  turns[1].tool_calls[0].subagent->description = std::string(2500, 'd');
  std::vector<Turn> summary;
  summary.push_back(Turn::make(turns[1].role, "t", turns[1].text));

  detail_turns(turns, Detail::Messages);
  ASSERT_EQ(turns.size(), 1u);
  // Bound after the first reduction, because erasing the reasoning turn moves the other turn from
  // index 1 to 0. The second reduction has no reasoning turn to erase, so the reference stays
  // valid through it.
  const ToolCall& call = turns[0].tool_calls[0];
  EXPECT_EQ(turns[0].text.size(), 3000u);
  EXPECT_EQ(call.name, "Bash");
  EXPECT_EQ(call.id, "c");
  EXPECT_FALSE(call.format || call.path || call.input || call.output || call.status || call.exit_code);
  ASSERT_EQ(call.subagent->turns.size(), 1u);
  EXPECT_FALSE(call.subagent->turns[0].tool_calls[0].path);
  EXPECT_EQ(call.subagent->description->size(), 2500u);

  detail_turns(turns, Detail::Summary);
  EXPECT_EQ(turns[0].text.size(), 2000u);
  EXPECT_EQ(call.subagent->description->size(), 2000u);
  EXPECT_EQ(call.subagent->turns[0].text.size(), 2000u);
}

TEST(DetailTurns, AllReasoningLeavesNothing) {
  std::vector<Turn> turns;
  turns.push_back(text_turn(5, "", Role::Reasoning));
  detail_turns(turns, Detail::Messages);
  EXPECT_TRUE(turns.empty());
}

// The limit counts characters, not bytes: 1999 'a' and the two-byte character make 2000 characters
// in 2001 bytes, and the four-byte one after them goes whole.
TEST(TruncateText, KeepsWholeCharacters) {
  Turn turn = Turn::make(Role::User, "", std::string(1999, 'a') + "\xC3\xA9" + "\xF0\x9F\x98\x80");
  truncate_text(turn);
  EXPECT_EQ(turn.text, std::string(1999, 'a') + "\xC3\xA9");
  Turn exact = Turn::make(Role::User, "", std::string(2000, 'a'));
  truncate_text(exact);
  EXPECT_EQ(exact.text.size(), 2000u);
}

// The limit itself, 262144 bytes, is left alone, and one byte more yields a note of 1 byte
// omitted. Call outputs are outside the reach of clip_turns, so the 300000-byte one keeps its
// length.
TEST(ClipTurns, ClipsOnlyAboveTheLimit) {
  std::vector<Turn> turns;
  turns.push_back(text_turn(262144));
  turns.push_back(text_turn(262145));
  turns[1].tool_calls.push_back(ToolCall{.name = "Task", .output = std::string(300000, 'o')});
  std::vector<Turn> inner;
  inner.push_back(text_turn(262145));
  turns[1].tool_calls[0].subagent = subagent_of(std::move(inner));
  clip_turns(turns);
  EXPECT_EQ(turns[0].text.size(), 262144u);
  EXPECT_NE(turns[1].text.find("\n\u2026 1 bytes omitted \u2026\n"), std::string::npos);
  EXPECT_EQ(turns[1].tool_calls[0].output->size(), 300000u);
  EXPECT_NE(turns[1].tool_calls[0].subagent->turns[0].text.find("1 bytes omitted"), std::string::npos);
}

TEST(ClipRecord, StringsNoOtherClipReachesGetTheTurnTextBudget) {
  const std::string huge(1100000, 'p');
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.repo = huge;
  record.branch = huge;
  record.turns.push_back(text_turn(10));
  record.turns[0].tool_calls.push_back(ToolCall{.name = "Task", .path = huge});
  // The subagent has no turns, so its description must be clipped even when there is nothing to
  // recurse into.
  record.turns[0].tool_calls[0].subagent = subagent_of({});
  record.turns[0].tool_calls[0].subagent->description = huge;
  // A path of exactly the limit, to show that clip_long leaves it whole.
  record.turns[0].tool_calls.push_back(ToolCall{.name = "Read", .path = std::string(262144, 'q')});
  clip_record(record);
  const std::string clipped = clean::clip(huge, kTurnTextClip);
  EXPECT_EQ(record.repo, clipped);
  EXPECT_EQ(record.branch, clipped);
  EXPECT_EQ(record.turns[0].tool_calls[0].path, clipped);
  EXPECT_EQ(record.turns[0].tool_calls[0].subagent->description, clipped);
  EXPECT_EQ(record.turns[0].tool_calls[1].path->size(), 262144u);
}

}  // namespace
}  // namespace velmora::logs
