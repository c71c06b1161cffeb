/*
 * Writes small transcripts and meta files into a temporary folder, then reads the session, lists
 * its subagents and attaches them, as the fixture's session() does in one step. The session is
 * s.jsonl and its subagents lie in s/subagents, which is where children() looks. Files stay for
 * the length of a test, so a second session() call sees the earlier subagents unless they were
 * overwritten. The tests then check which call each subagent ended up under.
 */
#include "logs/claude/children.hpp"

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "logs/claude/collect.hpp"
#include "support/temp_dir.hpp"

namespace velmora::logs::claude {
namespace {

// Two lines: the call, then its result under the same id. The arguments go into the JSON
// unescaped, so they must not contain quotes or backslashes.
std::string launch(std::string_view call_id, std::string_view answer = "Async agent launched") {
  return R"({"type":"assistant","sessionId":"s","cwd":"/main","message":{"id":"m-)" + std::string(call_id) +
         R"(","content":[{"type":"tool_use","id":")" + std::string(call_id) +
         R"(","name":"Task","input":{"prompt":"go"}}]}})" "\n" +
         R"({"type":"user","sessionId":"s","message":{"content":[{"type":"tool_result","tool_use_id":")" +
         std::string(call_id) + R"(","content":")" + std::string(answer) + R"("}]}})" "\n";
}

std::string answer(std::string_view text, std::string_view cwd = "/main") {
  return R"({"type":"assistant","sessionId":"s","cwd":")" + std::string(cwd) +
         R"(","message":{"content":[{"type":"text","text":")" + std::string(text) + R"("}]}})" "\n";
}

// An empty parent or tool_use_id is read back as absent, which is how a test asks for a direct
// child of the session. The spaces around the description are there to be trimmed.
std::string meta(std::string_view parent, std::string_view tool_use_id, std::string_view type = "Explore") {
  return R"({"parentAgentId":")" + std::string(parent) + R"(","toolUseId":")" + std::string(tool_use_id) +
         R"(","agentType":")" + std::string(type) + R"(","description":" look around "})";
}

class ClaudeChildren : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root_ / "s" / "subagents"); }

  void write(const std::filesystem::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }
  // Without meta_text no meta file is written, so the call can be found only through the agent id
  // in a result.
  void agent(std::string_view name, std::string_view transcript, std::optional<std::string> meta_text = std::nullopt) {
    write(root_ / "s" / "subagents" / (std::string(name) + ".jsonl"), transcript);
    if (meta_text) write(root_ / "s" / "subagents" / (std::string(name) + ".meta.json"), *meta_text);
  }
  SessionRecord session(const std::string& text) {
    write(root_ / "s.jsonl", text);
    std::expected<SessionRecord, jsonl::ReadFailure> record = read(root_ / "s.jsonl");
    EXPECT_TRUE(record);
    attach(*record, children(root_ / "s.jsonl"));
    // The explicit move is needed: *record is an lvalue, and the record cannot be copied because
    // its calls own their subagents through unique_ptr.
    return std::move(*record);
  }

  // Must stay declared before root_, which is initialised from it.
  testing::TempDir temp_;
  const std::filesystem::path root_ = temp_.path;
};

TEST_F(ClaudeChildren, NoFolderLeavesTheRecordAlone) {
  std::filesystem::remove_all(root_ / "s");
  const SessionRecord record = session(launch("c1"));
  EXPECT_FALSE(record.turns[0].tool_calls[0].subagent);
  EXPECT_TRUE(children(root_ / "s.jsonl").empty());
}

// The toolUseResult line ties a1 to c1, and its failed status becomes the call's error. Nothing
// names a2, so it is left out. The working folder of a1 is still added to the session's.
TEST_F(ClaudeChildren, WithoutMetaTheResultsAgentIdFindsTheCall) {
  agent("agent-a1", answer("found it", "/elsewhere"));
  agent("agent-a2", answer("orphan"));
  std::string main = launch("c1");
  main += R"({"type":"user","sessionId":"s","toolUseResult":{"agentId":"a1","status":"failed"},)"
          R"("message":{"content":[{"type":"tool_result","tool_use_id":"c1","content":"Async agent launched"}]}})" "\n";
  const SessionRecord record = session(main);
  const ToolCall& call = record.turns[0].tool_calls[0];
  ASSERT_TRUE(call.subagent);
  EXPECT_EQ(call.subagent->id, "a1");
  EXPECT_EQ(call.subagent->name, "subagent");
  EXPECT_EQ(call.subagent->status, "failed");
  EXPECT_EQ(call.output, "found it");
  EXPECT_EQ(call.status, "error");
  EXPECT_EQ(record.cwds, (std::vector<std::string>{"/main", "/elsewhere"}));
}

// A tool use id from the meta file is final: agent_calls is consulted only when there is none, so
// the usable link from a1 to c1 is ignored.
TEST_F(ClaudeChildren, MetaToolUseIdWinsOverAgentCalls) {
  agent("agent-a1", answer("x"), meta("", "nope"));
  std::string main = launch("c1");
  main += R"({"type":"user","sessionId":"s","toolUseResult":{"agentId":"a1"},)"
          R"("message":{"content":[{"type":"tool_result","tool_use_id":"c1","content":"r"}]}})" "\n";
  const SessionRecord record = session(main);
  EXPECT_FALSE(record.turns[0].tool_calls[0].subagent);
}

// The depths are A 0, B 1, C 2, and D 1 because its missing parent still counts as a link. The
// order is thus C, B, D, A, so C is inside B before B moves into A. D finds its parent absent and
// looks for c2 in the session.
TEST_F(ClaudeChildren, ChainsNestAndMissingParentsFallBackToTheSession) {
  agent("agent-A", launch("cB") + answer("A done"), meta("", "c1", "Plan"));
  agent("agent-B", launch("cC") + answer("B done"), meta("A", "cB"));
  agent("agent-C", answer("C done"), meta("B", "cC"));
  agent("agent-D", answer("D done"), meta("gone", "c2"));
  const SessionRecord record = session(launch("c1") + launch("c2"));
  const Subagent& a = *record.turns[0].tool_calls[0].subagent;
  EXPECT_EQ(a.id, "A");
  EXPECT_EQ(a.name, "Plan");
  EXPECT_EQ(a.description, "look around");
  const Subagent& b = *a.turns[0].tool_calls[0].subagent;
  EXPECT_EQ(b.id, "B");
  const Subagent& c = *b.turns[0].tool_calls[0].subagent;
  EXPECT_EQ(c.id, "C");
  EXPECT_EQ(b.turns[0].tool_calls[0].output, "C done");
  EXPECT_EQ(record.turns[1].tool_calls[0].subagent->id, "D");
}

// Both depths are capped at 3, one more than the two nodes, so the smaller id goes first. Looking
// in b for c1, a finds only ca and is left out. By then a is gone from the nodes, so b falls back
// to the session.
TEST_F(ClaudeChildren, ParentCyclesEnd) {
  agent("agent-a", launch("cb") + answer("a"), meta("b", "c1"));
  agent("agent-b", launch("ca") + answer("b"), meta("a", "cb"));
  const SessionRecord record = session(launch("c1"));
  // a (smaller id) goes into b's turns; b then finds no call "cb" in the session.
  EXPECT_FALSE(record.turns[0].tool_calls[0].subagent);
  // With c1 as its call, b now finds a place in the session by that same fallback.
  agent("agent-b", launch("ca") + answer("b"), meta("a", "c1"));
  const SessionRecord again = session(launch("c1"));
  const Subagent& b = *again.turns[0].tool_calls[0].subagent;
  EXPECT_EQ(b.id, "b");
  EXPECT_FALSE(b.turns[0].tool_calls[0].subagent);  // b launched "ca", not a's "cb"
}

// Links are hung from the deepest up, and one that would make a 65th level is left out with all it
// holds, after which the count starts again. Of 300 links, four runs of 65 are lost this way and
// 40 levels remain under the session.
TEST_F(ClaudeChildren, DeepChainsAndLongCyclesNestAtMostSixtyFourLevels) {
  // Every walk over the record recurses through subagents: nesting must stay shallow.
  constexpr int kLinks = 300;
  // Starting at 1000 gives the ids equal length, so their string order matches their number order.
  const auto id = [](int i) { return "n" + std::to_string(1000 + i); };
  for (int i = 0; i < kLinks; ++i) {
    agent("agent-" + id(i), launch("c" + id(i + 1)) + answer("level"), meta(i == 0 ? "" : id(i - 1), "c" + id(i)));
  }
  // And a cycle as long, beside it.
  for (int i = 0; i < kLinks; ++i) {
    const std::string name = "r" + std::to_string(1000 + i);
    const std::string parent = "r" + std::to_string(1000 + (i + 1) % kLinks);
    agent("agent-" + name, launch("c" + name + "x") + answer("round"), meta(parent, "c" + parent + "x"));
  }
  const SessionRecord record = session(launch("c" + id(0)) + launch("cr1000x"));
  for (const ToolCall* top : {&record.turns[0].tool_calls[0], &record.turns[1].tool_calls[0]}) {
    int levels = 0;
    // Each transcript opens with its launch, so the next level is under the first call of the
    // first turn.
    for (const ToolCall* call = top; call->subagent; call = &call->subagent->turns[0].tool_calls[0]) ++levels;
    EXPECT_LE(levels, 64);
  }
  ASSERT_TRUE(record.turns[0].tool_calls[0].subagent);
  EXPECT_EQ(record.turns[0].tool_calls[0].subagent->id, id(0));
}

TEST_F(ClaudeChildren, SameIdLaterNameWinsAndOddEntriesAreSkipped) {
  agent("agent-agent-x", answer("first"), meta("", "c1"));
  agent("agent-x", answer("second"), meta("", "c1"));
  agent("agent-bad", "\xff\n", meta("", "c1"));
  agent("agent-none", R"({"type":"user"})", meta("", "c1"));
  // Opening a FIFO for reading normally waits for a writer, so reading it like a plain file would
  // hang the test.
  ASSERT_EQ(::mkfifo((root_ / "s" / "subagents" / "agent-fifo.jsonl").c_str(), 0600), 0);
  write(root_ / "s" / "subagents" / "agent-fifo.meta.json", meta("", "c1"));
  write(root_ / "s" / "subagents" / "other.jsonl", answer("not an agent"));
  const std::vector<Child> found = children(root_ / "s.jsonl");
  // Listing goes by name alone, so the malformed files and the FIFO count too, and only
  // other.jsonl lacks the prefix. Both outer entries reduce to the id x, and attach keeps the
  // later one.
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(found[0].id, "x");
  EXPECT_EQ(found[4].id, "x");
  const SessionRecord record = session(launch("c1", ""));
  EXPECT_EQ(record.turns[0].tool_calls[0].output, "second");
}

TEST_F(ClaudeChildren, RealSessionTakesItsTaskSubagentByTheResultsAgentId) {
  std::filesystem::copy_file(
      std::filesystem::path(VELMORA_TEST_FIXTURES) / "transcripts" / "claude-code-2.0.29-session.jsonl",
      root_ / "s.jsonl");
  agent("agent-862cae62", answer("scrolling notes"));
  std::expected<SessionRecord, jsonl::ReadFailure> record = read(root_ / "s.jsonl");
  ASSERT_TRUE(record);
  // Copied before attach, which may replace the call's output in place. This is also why the test
  // does not use session().
  const std::optional<std::string> before = record->turns[2].tool_calls.at(0).output;
  attach(*record, children(root_ / "s.jsonl"));
  const ToolCall& task = record->turns[2].tool_calls.at(0);
  EXPECT_EQ(task.name, "Task");
  ASSERT_TRUE(task.subagent);
  EXPECT_EQ(task.subagent->id, "862cae62");
  EXPECT_EQ(task.subagent->status, "completed");
  EXPECT_EQ(task.status, "ok");
  EXPECT_EQ(task.output, before);  // the result already carries the subagent's answer
  EXPECT_TRUE(before && before->starts_with("Excellent!"));
}

}  // namespace
}  // namespace velmora::logs::claude
