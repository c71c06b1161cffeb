/*
 * Checks how child threads are recognised, where their records are hung, and how far the search
 * through a sessions folder goes. The first tests work on text and records in memory; the fixture
 * tests write rollouts to a temporary folder and run the real sequence of index, read and attach.
 * The meta_line, spawn_call and answer helpers write the few line kinds needed, and joining them
 * gives one rollout.
 */
#include "logs/codex/spawned.hpp"

#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "logs/codex/collect.hpp"
#include "support/temp_dir.hpp"

namespace velmora::logs {
namespace {

// Without a parent the source is the plain string "cli", which marks a top-level thread. The cwd
// is the id behind a slash, so a record's cwds show which threads were merged into it and in what
// order. An empty timestamp leaves the thread without a start time.
std::string meta_line(std::string_view id, std::string_view parent = "", std::string_view path = "",
                      std::string_view role = "", std::string_view nickname = "", std::string_view at = "") {
  std::string source = "\"cli\"";
  if (!parent.empty()) {
    source = R"({"subagent":{"thread_spawn":{"parent_thread_id":")" + std::string(parent) + R"(","agent_path":")" +
             std::string(path) + R"(","agent_role":")" + std::string(role) + R"(","agent_nickname":")" +
             std::string(nickname) + R"("}}})";
  }
  return R"({"timestamp":")" + std::string(at) + R"(","type":"session_meta","payload":{"id":")" + std::string(id) +
         R"(","cwd":"/)" + std::string(id) + R"(","source":)" + source + "}}\n";
}

// The task name sits in JSON inside a JSON string, so its quotes are escaped one level deeper than
// the rest of the line.
std::string spawn_call(std::string_view call_id, std::string_view task, std::string_view at = "t5") {
  return R"({"timestamp":")" + std::string(at) +
         R"(","type":"response_item","payload":{"type":"function_call","name":"spawn_agent","arguments":"{\"task_name\":\")" +
         std::string(task) + R"(\"}","call_id":")" + std::string(call_id) + "\"}}\n";
}

// The line break is a separate ordinary literal, because \n inside the raw string would stay a
// backslash and an n.
std::string answer(std::string_view text, std::string_view at) {
  return R"({"timestamp":")" + std::string(at) +
         R"(","type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":")" +
         std::string(text) + R"("}]}})" "\n";
}

// A full thread_spawn source under another line type is refused, as is a session line without a
// parent. A role of the wrong type reads as empty but does not reject the child, since only the
// parent id is required.
TEST(CodexSpawned, FirstLineTable) {
  EXPECT_EQ(codex::spawned(meta_line("c", "p", "/root/x", "explorer", "Ada")),
            (codex::Spawned{"p", "/root/x", "explorer", "Ada"}));
  EXPECT_FALSE(codex::spawned(meta_line("c")));
  EXPECT_FALSE(codex::spawned(meta_line("c", "")));
  EXPECT_FALSE(codex::spawned("not json"));
  EXPECT_FALSE(codex::spawned(R"({"type":"turn_context","payload":{"source":{"subagent":{"thread_spawn":{"parent_thread_id":"p"}}}}})"));
  EXPECT_EQ(codex::spawned(R"({"type":"session_meta","payload":{"source":{"subagent":{"thread_spawn":{"parent_thread_id":"p","agent_role":5}}}}})"),
            (codex::Spawned{"p", "", "", ""}));
}

SessionRecord record_of(const std::string& text) {
  std::optional<SessionRecord> record = codex::collect(text);
  EXPECT_TRUE(record);
  return record ? std::move(*record) : SessionRecord{};
}

TEST(CodexAttach, NamesAndPlacement) {
  const codex::Spawned ada{"p", "/root/explorer_1", "explorer", "Ada"};
  SessionRecord parent = record_of(meta_line("p") + spawn_call("c1", "explorer_1") + spawn_call("c2", "other"));
  // The child's own first line names no path or role here; attach works from the Spawned value it
  // is given. Its path "/root/explorer_1" was recorded for c1 from the task name explorer_1, so c1
  // is chosen by path and not merely for being first.
  codex::attach(parent, record_of(meta_line("k1", "p", "", "", "", "t6") + answer("found", "t7")), ada);
  const ToolCall& first = parent.turns[0].tool_calls[0];
  ASSERT_TRUE(first.subagent);
  EXPECT_EQ(first.subagent->name, "explorer");
  EXPECT_EQ(first.subagent->description, "Ada: explorer_1");
  EXPECT_EQ(first.subagent->id, "k1");
  // The spawn call had no output of its own, so the child's answer fills it.
  EXPECT_EQ(first.output, "found");
  EXPECT_EQ(parent.cwds, (std::vector<std::string>{"/p", "/k1"}));

  // No agent path entry: the first free spawn call.
  codex::attach(parent, record_of(meta_line("k2")), codex::Spawned{"p", "", "", ""});
  const ToolCall& second = parent.turns[0].tool_calls[1];
  ASSERT_TRUE(second.subagent);
  // With neither role nor nickname the name falls back to "subagent", and the empty description is
  // stored as none.
  EXPECT_EQ(second.subagent->name, "subagent");
  EXPECT_FALSE(second.subagent->description);

  // Every spawn call taken: a new turn by start time, before the first later turn.
  parent.turns.push_back(Turn::make(Role::User, "", "untimed"));
  parent.turns.push_back(Turn::make(Role::User, "t9", "late"));
  codex::attach(parent, record_of(meta_line("k3", "", "", "", "", "t8")), codex::Spawned{"p", "/root/x", "", "Bo"});
  ASSERT_EQ(parent.turns.size(), 4u);
  // The t5 turn is earlier and the untimed one is passed over, so the first later turn is the one
  // at t9 and the new turn takes index 2.
  EXPECT_EQ(parent.turns[2].at, "t8");
  EXPECT_EQ(parent.turns[2].tool_calls[0].name, "spawn_agent");
  EXPECT_EQ(parent.turns[2].tool_calls[0].subagent->description, "Bo: x");
  EXPECT_EQ(parent.turns[3].text, "late");

  // Without a start time the turn goes before the first timed turn.
  codex::attach(parent, record_of(meta_line("k4")), codex::Spawned{"p", "", "", ""});
  // The empty start time sorts before t5, the time of the first turn, so the new turn goes to the
  // very front.
  EXPECT_EQ(parent.turns[0].tool_calls[0].subagent->id, "k4");
}

class CodexSpawnsTree : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root_ / "2025" / "01"); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before anything reads it. Binary mode keeps the bytes as given.
  void write(std::string_view name, std::string_view text) { std::ofstream(path(name), std::ios::binary) << text; }
  std::filesystem::path path(std::string_view name) { return root_ / "2025" / "01" / name; }
  // Must stay declared before root_, which is initialised from its path. The rollouts lie two
  // folders below root_, so index has to search subfolders.
  testing::TempDir temp_;
  const std::filesystem::path root_ = temp_.path;
};

// Covers three generations, an orphan whose parent has no rollout, and a file that is not JSON;
// the last two must leave no trace in the index. c-two is written before b-one, yet b-one is
// expected first, so the listing follows the names and not the order of writing.
TEST_F(CodexSpawnsTree, ParentChildAndGrandchild) {
  write("a-parent.jsonl", meta_line("p") + spawn_call("c1", "one") + spawn_call("c2", "two"));
  write("c-two.jsonl", meta_line("k2", "p", "/root/two", "worker") + answer("two done", "t9"));
  write("b-one.jsonl", meta_line("k1", "p", "/root/one", "worker") + spawn_call("g1", "deep") + answer("one done", "t8"));
  write("d-grand.jsonl", meta_line("g", "k1", "/root/one/deep", "helper") + answer("deep done", "t7"));
  write("e-orphan.jsonl", meta_line("o", "missing", "/root/x"));
  write("f-broken.jsonl", "not json\n");

  const CodexSpawns spawns = CodexSpawns::index(root_);
  EXPECT_EQ(spawns.children(), (std::set<std::filesystem::path>{path("b-one.jsonl"), path("c-two.jsonl"), path("d-grand.jsonl")}));
  ASSERT_EQ(spawns.by_parent().at("p").size(), 2u);
  EXPECT_EQ(spawns.by_parent().at("p")[0].first, path("b-one.jsonl"));

  std::expected<SessionRecord, jsonl::ReadFailure> parent = codex::read(path("a-parent.jsonl"));
  ASSERT_TRUE(parent);
  spawns.attach(*parent);
  const Subagent& one = *parent->turns[0].tool_calls[0].subagent;
  const Subagent& two = *parent->turns[0].tool_calls[1].subagent;
  EXPECT_EQ(one.id, "k1");
  EXPECT_EQ(two.id, "k2");
  ASSERT_TRUE(one.turns[0].tool_calls[0].subagent);
  EXPECT_EQ(one.turns[0].tool_calls[0].subagent->id, "g");
  // Child k1 is completed with its own child g before k2 is read, so "/g" comes between "/k1" and
  // "/k2".
  EXPECT_EQ(parent->cwds, (std::vector<std::string>{"/p", "/k1", "/g", "/k2"}));
}

TEST_F(CodexSpawnsTree, FirstLinesOfAnyLengthAndOnlyUtf8) {
  const std::string padding(20000, 'x');
  std::string parent = meta_line("p");
  // Two characters from the end is just before the outer closing brace and the newline, so the pad
  // becomes a last member of the line's object.
  parent.insert(parent.size() - 2, R"(,"pad":")" + padding + "\"");
  // If this long first line were cut short, thread p would stay unknown and b.jsonl would be
  // dropped as an orphan.
  write("a.jsonl", parent);
  write("b.jsonl", meta_line("k", "p", "/root/k"));
  // The byte 0xff never occurs in valid UTF-8, so this line is refused although its parent exists.
  write("c.jsonl", meta_line("bad\xff", "p", "/root/bad"));
  const CodexSpawns spawns = CodexSpawns::index(root_);
  EXPECT_EQ(spawns.children(), (std::set<std::filesystem::path>{path("b.jsonl")}));
}

// The chain runs from t0 to t11. Depths 0 to 8 hang t1 to t9, and the call at depth 9 returns at
// once, so t10 and t11 are left out.
TEST_F(CodexSpawnsTree, ChainsStopNineLevelsDown) {
  write("t00.jsonl", meta_line("t0"));
  for (int level = 1; level <= 11; ++level) {
    char name[16];
    std::snprintf(name, sizeof name, "t%02d.jsonl", level);
    write(name, meta_line("t" + std::to_string(level), "t" + std::to_string(level - 1)));
  }
  const CodexSpawns spawns = CodexSpawns::index(root_);
  std::expected<SessionRecord, jsonl::ReadFailure> top = codex::read(path("t00.jsonl"));
  ASSERT_TRUE(top);
  spawns.attach(*top);
  int levels = 0;
  const std::vector<Turn>* turns = &top->turns;
  // These rollouts hold no spawn calls, so each child arrives in a new turn with a single call,
  // and following the first call of the first turn walks the whole chain.
  while (!turns->empty() && turns->front().tool_calls.size() == 1 && turns->front().tool_calls[0].subagent) {
    ++levels;
    turns = &turns->front().tool_calls[0].subagent->turns;
  }
  EXPECT_EQ(levels, 9);
}

TEST_F(CodexSpawnsTree, SelfParentIsBounded) {
  // The index does list this file as a child of s, since s is a known thread; it is attach that
  // refuses it, because the walk starts with s already taken.
  write("self.jsonl", meta_line("s", "s", "/root/me"));
  const CodexSpawns spawns = CodexSpawns::index(root_);
  std::expected<SessionRecord, jsonl::ReadFailure> record = codex::read(path("self.jsonl"));
  ASSERT_TRUE(record);
  spawns.attach(*record);
  EXPECT_TRUE(record->turns.empty());  // a thread is never hung under itself
}

TEST_F(CodexSpawnsTree, ChildrenNamingTheirParentsThreadAreLeftOut) {
  // Each such child would otherwise be hung again at every level below it.
  write("a-parent.jsonl", meta_line("p") + spawn_call("c1", "one"));
  // The copies sort before c-one and no call is recorded for their path, so a copy that got
  // through would take the free call c1 and push k1 into a turn of its own. The single turn and
  // single call expected below rule that out.
  for (int i = 0; i < 6; ++i) write("b-copy" + std::to_string(i) + ".jsonl", meta_line("p", "p", "/root/copy"));
  write("c-one.jsonl", meta_line("k1", "p", "/root/one") + answer("one done", "t8"));
  const CodexSpawns spawns = CodexSpawns::index(root_);
  std::expected<SessionRecord, jsonl::ReadFailure> parent = codex::read(path("a-parent.jsonl"));
  ASSERT_TRUE(parent);
  spawns.attach(*parent);
  ASSERT_EQ(parent->turns.size(), 1u);
  ASSERT_EQ(parent->turns[0].tool_calls.size(), 1u);
  ASSERT_TRUE(parent->turns[0].tool_calls[0].subagent);
  EXPECT_EQ(parent->turns[0].tool_calls[0].subagent->id, "k1");
  // The turn of k1 holds just its answer, so no copy of p was hung beneath it either.
  EXPECT_TRUE(parent->turns[0].tool_calls[0].subagent->turns[0].tool_calls.empty());
}

}  // namespace
}  // namespace velmora::logs
