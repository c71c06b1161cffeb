#include "logs/record/build.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace velmora::logs {
namespace {

TEST(RecordBuild, NoteTimeKeepsFirstAndLastNoted) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  for (const std::string_view time : {"t1", "", "t0", "t2"}) note_time(record, time);
  EXPECT_EQ(record.started_at, "t1");
  EXPECT_EQ(record.ended_at, "t2");
}

TEST(RecordBuild, NoteCwdAndModelSkipEmptyAndRepeats) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  for (const std::string_view cwd : {"", "/a", "/b", "/a"}) note_cwd(record, cwd);
  EXPECT_EQ(record.repo, "/a");
  EXPECT_EQ(record.cwds, (std::vector<std::string>{"/a", "/b"}));
  for (const std::string_view model : {"m", "", "n", "m"}) note_model(record, model);
  EXPECT_EQ(record.models, (std::vector<std::string>{"m", "n"}));
}

TEST(RecordBuild, PushEventSkipsARepeatRightAfterItself) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  push_event(record, "t1", "x");
  push_event(record, "t2", "x");
  ASSERT_EQ(record.turns.size(), 1u);
  EXPECT_EQ(record.turns[0].at, "t1");
  record.turns.push_back(Turn::make(Role::User, "", "u"));
  push_event(record, "", "x");
  EXPECT_EQ(record.turns.size(), 3u);
  EXPECT_FALSE(record.turns[2].at);
}

Subagent subagent_with(std::vector<Turn> turns, std::optional<std::string> status = {}) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.turns = std::move(turns);
  record.status = std::move(status);
  return Subagent::from_record(std::move(record), "id", "  Explore ", "  ");
}

TEST(RecordBuild, FromRecordTrimsNameAndDescription) {
  SessionRecord record = SessionRecord::make(kClaudeCodeAgent);
  record.session_id = "dropped";
  record.truncated = true;
  record.omitted_turns = 3;
  record.models = {"m"};
  record.totals.input_tokens = 7;
  const Subagent subagent = Subagent::from_record(std::move(record), "a", " Plan ", " do it ");
  EXPECT_EQ(subagent.name, "Plan");
  EXPECT_EQ(subagent.description, "do it");
  EXPECT_FALSE(subagent.truncated);
  EXPECT_EQ(subagent.omitted_turns, 0u);
  EXPECT_EQ(subagent.models, std::vector<std::string>{"m"});
  EXPECT_EQ(subagent.totals.input_tokens, 7u);
  const Subagent blank = subagent_with({});
  EXPECT_EQ(blank.name, "Explore");
  EXPECT_FALSE(blank.description);
}

TEST(RecordBuild, AttachReplacesOutputsThatCarryNoAnswer) {
  const struct {
    std::optional<std::string> output;
    bool replaced;
  } cases[] = {
      {std::nullopt, true},
      {" \n ", true},
      {"Async agent launched (id x)", true},
      {R"({"task_name":"/root/x"})", true},
      {R"( { "task_name" : {"a":1} } )", true},
      {R"({"task_name":"/root/x","other":1})", false},
      {"[1]", false},
      {"plain text", false},
  };
  for (const auto& c : cases) {
    ToolCall call{.name = "Task", .output = c.output};
    std::vector<Turn> turns;
    turns.push_back(Turn::make(Role::Assistant, "", "first"));
    turns.push_back(Turn::make(Role::Assistant, "", "answer"));
    turns.push_back(Turn::make(Role::Assistant, "", "  "));
    turns.push_back(Turn::make(Role::User, "", "later user text"));
    attach_subagent(call, subagent_with(std::move(turns)), std::nullopt);
    EXPECT_EQ(call.output, c.replaced ? std::optional<std::string>("answer") : c.output) << c.output.value_or("<none>");
    EXPECT_EQ(call.status, "ok");
    ASSERT_TRUE(call.subagent);
  }
}

TEST(RecordBuild, AttachClipsTheAnswerAndLeavesOutputWithoutOne) {
  ToolCall call{.name = "Task"};
  std::vector<Turn> turns;
  turns.push_back(Turn::make(Role::Assistant, "", std::string(5000, 'a')));
  attach_subagent(call, subagent_with(std::move(turns)), std::nullopt);
  EXPECT_EQ(call.output->size(), 4096 + std::string_view("\n\u2026 904 bytes omitted \u2026\n").size());
  ToolCall quiet{.name = "Task"};
  attach_subagent(quiet, subagent_with({}), std::nullopt);
  EXPECT_FALSE(quiet.output);
}

TEST(RecordBuild, AttachMapsSubagentStatusOntoTheCall) {
  const struct {
    std::optional<std::string> call_status;
    std::optional<std::string> own_status;
    std::optional<std::string_view> given;
    std::string expected;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, "ok"},
      {"ok", "failed", std::nullopt, "error"},
      {"ok", "stopped", std::nullopt, "interrupted"},
      {"error", "stopped", std::nullopt, "error"},
      {"ok", "failed", "completed", "ok"},
      {std::nullopt, "completed", "stopped", "interrupted"},
  };
  for (const auto& c : cases) {
    ToolCall call{.name = "Task", .status = c.call_status};
    call.subagent = std::make_unique<Subagent>(subagent_with({}));  // replaced below
    attach_subagent(call, subagent_with({}, c.own_status), c.given);
    EXPECT_EQ(call.status, c.expected);
    EXPECT_EQ(call.subagent->status, c.given ? std::optional<std::string>(*c.given) : c.own_status);
  }
}

TEST(RecordBuild, CallByIdSearchesDepthFirst) {
  std::vector<Turn> turns(2);
  turns[0].tool_calls.push_back(ToolCall{.name = "outer"});
  turns[0].tool_calls.push_back(ToolCall{.name = "second", .id = "x"});
  SessionRecord inner = SessionRecord::make(kClaudeCodeAgent);
  inner.turns.emplace_back().tool_calls.push_back(ToolCall{.name = "nested", .id = "x"});
  turns[0].tool_calls[0].subagent = std::make_unique<Subagent>(Subagent::from_record(std::move(inner), "a", "", ""));
  turns[1].tool_calls.push_back(ToolCall{.name = "third", .id = "y"});
  EXPECT_EQ(call_by_id(turns, "x")->name, "nested");
  EXPECT_EQ(call_by_id(turns, "y")->name, "third");
  EXPECT_EQ(call_by_id(turns, "z"), nullptr);
}

TEST(RecordBuild, MarkModelChangesKeepsOnlyChanges) {
  std::vector<Turn> turns;
  for (const char* model : {"A", "A", "", "B", "A"}) {
    Turn turn = Turn::make(Role::Assistant, "", "");
    if (*model) turn.model = model;
    turns.push_back(std::move(turn));
  }
  SessionRecord inner = SessionRecord::make(kClaudeCodeAgent);
  inner.turns.push_back(Turn::make(Role::Assistant, "", ""));
  inner.turns.back().model = "A";
  turns[1].tool_calls.push_back(ToolCall{.name = "Task"});
  turns[1].tool_calls[0].subagent = std::make_unique<Subagent>(Subagent::from_record(std::move(inner), "a", "", ""));
  mark_model_changes(turns);
  EXPECT_EQ(turns[0].model, "A");
  EXPECT_FALSE(turns[1].model);
  EXPECT_FALSE(turns[2].model);
  EXPECT_EQ(turns[3].model, "B");
  EXPECT_EQ(turns[4].model, "A");
  EXPECT_EQ(turns[1].tool_calls[0].subagent->turns[0].model, "A");  // each list starts afresh
}

TEST(RecordBuild, SaturatingAddSticksAtMax) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(saturating_add(1, 2), 3u);
  EXPECT_EQ(saturating_add(kMax - 1, 5), kMax);
  EXPECT_EQ(saturating_add(kMax, kMax), kMax);
}

}  // namespace
}  // namespace velmora::logs
