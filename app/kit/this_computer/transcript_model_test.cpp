/*
 * Checks the transcript's text helpers with small tables of inputs, then the model with hand-built
 * records. The records are put together from the inside out: turns are made, numbered, and only
 * then copied into the call or record that holds them. The model tests read rows through data()
 * and nested turns through steps(), as a view would, and reuse one model across several records to
 * show that old state is replaced.
 */
#include "kit/this_computer/transcript_model.hpp"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include "kit/this_computer/transcript_text.hpp"

namespace velmora::kit::this_computer {
namespace {

using Record = sessions::SessionRecord;

// Leaves the id alone; numberTurns sets it once the list is complete.
Record::Turn transcriptTurn(const QString& role, const QString& text, std::vector<Record::ToolCall> calls = {},
                            std::optional<QString> model = {}) {
  Record::Turn turn;
  turn.role = role;
  turn.text = text;
  turn.calls = std::move(calls);
  turn.model = std::move(model);
  return turn;
}

// A call with nothing but a name has no detail, so on its own it shows as a chip and not as a
// block.
Record::ToolCall transcriptCall(const QString& name) {
  Record::ToolCall call;
  call.name = name;
  return call;
}

// Each list counts from zero, nested ones too, since the model uses ids as indexes in call keys.
// Run this before copying the list into its parent, because later changes would not reach the
// copy.
void numberTurns(std::vector<Record::Turn>& turns) {
  for (std::size_t i = 0; i < turns.size(); ++i) turns[i].id = static_cast<std::int64_t>(i);
}

TEST(TranscriptText, ToolChipsCountAndOrderByScalarValue) {
  struct Case {
    std::vector<QString> names;
    QStringList chips;
    int more;
  };
  // Order is case-sensitive by code point, so "Read" comes before "bash" and "bash" before "read";
  // a higher count does not move a name forward. Nine different names fill eight chips and leave
  // one for the "more" count.
  const Case cases[] = {
      {{u"a"_qs, u"b"_qs, u"a"_qs}, {u"a \u00d72"_qs, u"b"_qs}, 0},
      {{u"read"_qs, u"Read"_qs, u"bash"_qs}, {u"Read"_qs, u"bash"_qs, u"read"_qs}, 0},
      {{u"b"_qs, u"b"_qs, u"b"_qs, u"a"_qs}, {u"a"_qs, u"b \u00d73"_qs}, 0},
      // U+FF21 sorts before U+1F600, though its UTF-16 unit is the larger.
      {{u"\U0001F600"_qs, u"\uFF21"_qs}, {u"\uFF21"_qs, u"\U0001F600"_qs}, 0},
      {{u"t1"_qs, u"t2"_qs, u"t3"_qs, u"t4"_qs, u"t5"_qs, u"t6"_qs, u"t7"_qs, u"t8"_qs, u"t9"_qs},
       {u"t1"_qs, u"t2"_qs, u"t3"_qs, u"t4"_qs, u"t5"_qs, u"t6"_qs, u"t7"_qs, u"t8"_qs}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(toolChips(c.names), (ToolChips{c.chips, c.more}));
}

// The leading number is the total of subagents, repeats included: two explore and one review make
// 3.
TEST(TranscriptText, SubagentSummaryCountsEveryName) {
  Record::Subagent explore;
  explore.name = u"explore"_qs;
  Record::Subagent review;
  review.name = u"review"_qs;
  EXPECT_EQ(subagentSummary({explore}), u"1 (explore \u00d71)"_qs);
  EXPECT_EQ(subagentSummary({explore, review, explore}), u"3 (explore \u00d72, review \u00d71)"_qs);
}

TEST(TranscriptText, OutputLabelsAndTheirOpenState) {
  struct Case {
    QString output;
    const char* label;
    bool open;
  };
  // A trailing newline does not start another line, so "a\nb\n" counts two. Eight lines still open
  // by default and nine do not.
  const Case cases[] = {
      {u""_qs, "Output \u00b7 0 lines", true},
      {u"one"_qs, "Output \u00b7 1 line", true},
      {u"a\nb\n"_qs, "Output \u00b7 2 lines", true},
      {u"1\n2\n3\n4\n5\n6\n7\n8"_qs, "Output \u00b7 8 lines", true},
      {u"1\n2\n3\n4\n5\n6\n7\n8\n9"_qs, "Output \u00b7 9 lines", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outputLabel(c.output), QString::fromUtf8(c.label));
    EXPECT_EQ(outputOpensByDefault(c.output), c.open) << c.label;
  }
}

TEST(TranscriptText, BodiesAreCutByUserPerceivedCharacters) {
  const QString exact(kBodyCharacterLimit, u'x');
  // A text of exactly the limit is untouched. One character more is cut back to the limit and the
  // ellipsis is added on top, so the result is one character longer than the limit.
  EXPECT_EQ(cutToCharacters(exact, kBodyCharacterLimit), exact);
  EXPECT_EQ(cutToCharacters(exact + u'y', kBodyCharacterLimit), exact + u"\u2026"_qs);
  // A flag is four UTF-16 units and one character.
  const QString flag = u"\U0001F1E9\U0001F1EA"_qs;
  EXPECT_EQ(cutToCharacters(flag + flag + flag, 2), flag + flag + u"\u2026"_qs);
  // Four UTF-16 units but two characters, each an e with a combining accent, so a limit of 2 cuts
  // nothing.
  EXPECT_EQ(cutToCharacters(u"e\u0301e\u0301"_qs, 2), u"e\u0301e\u0301"_qs);
}

TEST(TranscriptModel, TurnsCarryTheirKindBadgeAndCalls) {
  Record record;
  // The first two turns run on A and get no badge, which shows that A, not the "<synthetic>" entry
  // before it, is taken as the main model.
  record.models = {u"<synthetic>"_qs, u"A"_qs};
  Record::ToolCall detailed = transcriptCall(u"bash"_qs);
  detailed.output = u"ok\n"_qs;
  detailed.status = u"error"_qs;
  detailed.exitCode = 1;
  record.turns = {transcriptTurn(u"assistant"_qs, u"a"_qs, {}, u"A"_qs),
                  transcriptTurn(u"assistant"_qs, u""_qs, {detailed, transcriptCall(u"read"_qs)}, u"A"_qs),
                  transcriptTurn(u"assistant"_qs, u"b"_qs, {transcriptCall(u"read"_qs), transcriptCall(u"read"_qs)}, u"B"_qs),
                  transcriptTurn(u"critic"_qs, u"c"_qs, {}, u"B"_qs),
                  transcriptTurn(u"assistant"_qs, u"d"_qs, {}, u"A"_qs),
                  transcriptTurn(u"event"_qs, u""_qs)};
  numberTurns(record.turns);
  TranscriptModel model;
  // Stays attached through the later setRecord calls, so the resets are checked too; in this mode
  // problems are logged as warnings and do not fail the test.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  model.setRecord(record);
  ASSERT_EQ(model.rowCount(), 6);
  // Fetches the row afresh each time, so the same helper works after the record is set again.
  const auto turn = [&](int row) { return model.data(model.index(row), TranscriptModel::TurnRole).toMap(); };

  QStringList badges;
  for (int row = 0; row < 6; ++row) badges << turn(row).value(u"badge"_qs).toString();
  // A badge marks a change of model: B at row 2, nothing at row 3, which is still B, then A at row
  // 4 on the way back. The last turn names no model and gets none.
  EXPECT_EQ(badges, (QStringList{{}, {}, u"B"_qs, {}, u"A"_qs, {}}));
  model.setRecord(record, TranscriptModel::ModelBadges::Hidden);
  EXPECT_EQ(turn(2).value(u"badge"_qs).toString(), QString());
  EXPECT_EQ(turn(4).value(u"badge"_qs).toString(), QString());
  model.setRecord(record);
  // The role "critic" comes out as an agent turn.
  EXPECT_EQ(turn(3).value(u"kind"_qs).toInt(), static_cast<int>(TurnKind::Agent));
  EXPECT_EQ(turn(5).value(u"kind"_qs).toInt(), static_cast<int>(TurnKind::Event));

  const QVariantList blocks = turn(1).value(u"calls"_qs).toList();
  ASSERT_EQ(blocks.size(), 2);  // one call with detail makes every call a block
  const QVariantMap first = blocks[0].toMap();
  EXPECT_EQ(first.value(u"key"_qs), u"1/0"_qs);
  EXPECT_EQ(first.value(u"outcome"_qs), u"error \u00b7 exit 1"_qs);
  EXPECT_TRUE(first.value(u"outcomeDanger"_qs).toBool());
  // The output is "ok\n", whose closing newline adds no second line.
  EXPECT_EQ(first.value(u"outputLabel"_qs), u"Output \u00b7 1 line"_qs);
  EXPECT_FALSE(blocks[1].toMap().value(u"hasOutput"_qs).toBool());
  EXPECT_EQ(turn(2).value(u"chips"_qs).toStringList(), QStringList{u"read \u00d72"_qs});
  EXPECT_TRUE(turn(2).value(u"calls"_qs).toList().isEmpty());
}

TEST(TranscriptModel, NestedStepsAreBuiltOnRequestAndOpenStateIsKept) {
  Record::Subagent inner;
  inner.name = u"review"_qs;
  // Innermost level first: two turns, of which the last is the answer, leaving one step.
  inner.turns = {transcriptTurn(u"assistant"_qs, u"inner step"_qs, {transcriptCall(u"grep"_qs)}),
                 transcriptTurn(u"assistant"_qs, u"inner answer"_qs)};
  numberTurns(inner.turns);
  Record::ToolCall innerCall = transcriptCall(u"Task"_qs);
  innerCall.subagent = inner;
  // Set only to prove below that a call with a subagent hides its own output.
  innerCall.output = u"not shown"_qs;
  Record::Subagent outer;
  outer.name = u"explore"_qs;
  outer.models = {u"haiku"_qs};
  outer.status = u"failed"_qs;
  outer.truncated = true;
  // Four turns that give three steps. The blank last turn checks that the final answer is looked
  // for further back, and the sonnet turn differs from the subagent's first model, haiku, to earn
  // a badge.
  outer.turns = {transcriptTurn(u"user"_qs, u"go"_qs), transcriptTurn(u"assistant"_qs, u"step"_qs, {innerCall}, u"sonnet"_qs),
                 transcriptTurn(u"assistant"_qs, u"done"_qs), transcriptTurn(u"assistant"_qs, u"  \n"_qs)};
  numberTurns(outer.turns);
  Record::ToolCall outerCall = transcriptCall(u"Task"_qs);
  outerCall.input = u"prompt"_qs;
  outerCall.subagent = outer;
  Record record;
  record.turns = {transcriptTurn(u"assistant"_qs, u"top"_qs, {outerCall})};
  numberTurns(record.turns);

  TranscriptModel model;
  model.setRecord(record);
  // The count reaches into nested subagents: one explore at the top and one review inside it.
  EXPECT_EQ(model.subagentSummary(), u"2 (explore \u00d71, review \u00d71)"_qs);
  const QVariantMap call = model.data(model.index(0), TranscriptModel::TurnRole).toMap().value(u"calls"_qs).toList()[0].toMap();
  const QVariantMap card = call.value(u"subagent"_qs).toMap();
  EXPECT_TRUE(card.value(u"failed"_qs).toBool());
  EXPECT_EQ(card.value(u"finalAnswer"_qs), u"done"_qs);  // the last assistant text that is not blank
  EXPECT_EQ(card.value(u"showSteps"_qs), u"Show 3 steps"_qs);
  // The note depends on the truncated flag alone, so it appears even with no omitted turns
  // counted.
  EXPECT_EQ(card.value(u"truncatedNote"_qs), u"0 of its turns were left out to fit the upload limit."_qs);

  const QVariantList steps = model.steps(u"0/0"_qs);
  ASSERT_EQ(steps.size(), 3);
  EXPECT_EQ(steps[1].toMap().value(u"badge"_qs), u"sonnet"_qs);  // against the subagent's first model
  const QVariantMap nested = steps[1].toMap().value(u"calls"_qs).toList()[0].toMap();
  // Reads as turn 0, call 0, then turn 1, call 0 within that subagent; the same string is passed
  // to steps() below.
  EXPECT_EQ(nested.value(u"key"_qs), u"0/0/1/0"_qs);
  EXPECT_FALSE(nested.value(u"hasOutput"_qs).toBool());  // the card's answer stands for it
  EXPECT_EQ(nested.value(u"subagent"_qs).toMap().value(u"showSteps"_qs), u"Show 1 step"_qs);
  const QVariantList innerSteps = model.steps(u"0/0/1/0"_qs);
  ASSERT_EQ(innerSteps.size(), 1);
  EXPECT_EQ(innerSteps[0].toMap().value(u"chips"_qs).toStringList(), QStringList{u"grep"_qs});
  // Each key fails a different way: too few parts for the first two, a call past the end, a turn
  // past the end, text instead of numbers, a bad turn at the second level, and a negative turn.
  // All must give an empty list instead of reading out of range.
  for (const char* bad : {"", "0", "0/1", "9/0", "x/y", "0/0/7/0", "-1/0"}) EXPECT_TRUE(model.steps(QString::fromUtf8(bad)).isEmpty()) << bad;

  EXPECT_FALSE(model.isOpen(u"steps"_qs, u"0/0"_qs, false));
  model.setOpen(u"steps"_qs, u"0/0"_qs, true);
  // Same call key in another section: closing the output must leave the steps open, and the stored
  // false must beat the true fallback.
  model.setOpen(u"output"_qs, u"0/0"_qs, false);
  EXPECT_TRUE(model.isOpen(u"steps"_qs, u"0/0"_qs, false));
  EXPECT_FALSE(model.isOpen(u"output"_qs, u"0/0"_qs, true));
  model.setRecord(record);  // another record starts closed
  EXPECT_FALSE(model.isOpen(u"steps"_qs, u"0/0"_qs, false));
}

// One model goes through three shows in turn: a body without a record, neither of them, and a
// record without turns.
TEST(TranscriptModel, ShowsNoteTheRedactionAndFallBackOnTheBody) {
  TranscriptModel model;
  sessions::SessionShow show;
  show.body = u"{not json"_qs;
  show.redacted = 1;
  model.setShow(show);
  EXPECT_FALSE(model.hasRecord());
  EXPECT_TRUE(model.hasBody());
  EXPECT_EQ(model.body(), u"{not json"_qs);
  EXPECT_EQ(model.redactionNote(), u"Redacted on this computer before upload \u2014 1 secret(s) removed."_qs);

  // The model still holds the first body here, so this also proves that setShow clears it.
  show.body.reset();
  show.redacted = 0;
  model.setShow(show);
  EXPECT_FALSE(model.hasBody());
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.redactionNote(), u"Redacted on this computer before upload \u2014 nothing needed removing."_qs);

  // A record with no turns still counts as a record, so hasRecord() and rowCount() answer
  // different questions.
  show.record = Record{};
  show.record->truncated = true;
  model.setShow(show);
  EXPECT_TRUE(model.hasRecord());
  EXPECT_TRUE(model.truncated());
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace velmora::kit::this_computer
