/*
 * Tests redaction of tool inputs held as JSON text, first on single strings and then across nested
 * turns. The first test compares the exact output and the count of findings, and makes sure that
 * the result still parses. The second follows the recursion into a subagent and checks that the
 * format of a call decides whether it is touched.
 */
#include "logs/reader/json_input.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmora::logs {
namespace {

TEST(RedactJsonInput, SeesLinesInsideStringsAndKeepsTheTextJson) {
  struct Case {
    std::string input;
    std::string expected;
    std::uint64_t findings;
  };
  // The raw strings hold a backslash and a letter, not real line breaks. In the second case the
  // escaped quotes around `q w` vanish with the value: an edge that falls inside an escape is
  // moved outward, so no lone backslash is left.
  const std::vector<Case> cases = {
      {R"({"content":"A=1\nDB_PASSWORD=hunter2\n","path":".env"})",
       R"({"content":"A=1\nDB_PASSWORD=[REDACTED:env_secret]\n","path":".env"})", 1},
      {R"({"c":"x\n\tMY_TOKEN=a\r\nB_SECRET=\"q w\""})",
       R"({"c":"x\n\tMY_TOKEN=[REDACTED:env_secret]\r\nB_SECRET=[REDACTED:env_secret]"})", 2},
      // Each string value is a text of its own: it starts a line and ends the value.
      {R"({"env":"DB_PASSWORD=x","n":1})", R"({"env":"DB_PASSWORD=[REDACTED:env_secret]","n":1})", 1},
      // An escaped backslash before "n" is no line break.
      {R"({"c":"a\\nMY_TOKEN=b"})", R"({"c":"a\\nMY_TOKEN=b"})", 0},
      {R"({"c":"nothing here"})", R"({"c":"nothing here"})", 0},
  };
  for (const Case& c : cases) {
    std::string text = c.input;
    const auto found = redact_json_input(text);
    ASSERT_TRUE(found) << c.input;
    EXPECT_EQ(*found, c.findings) << c.input;
    EXPECT_EQ(text, c.expected) << c.input;
    EXPECT_TRUE(nlohmann::json::accept(text)) << text;
  }
}

TEST(RedactJsonInput, ReachesSubagentCallsAndLeavesOtherFormats) {
  std::vector<Turn> turns;
  turns.push_back(Turn::make(Role::Assistant, "", ""));
  // The same kind of secret under the format `text` must stay, since this pass handles `json`
  // inputs.
  ToolCall text_call{.name = "Write", .format = "text", .input = std::string("say\\nMY_TOKEN=x")};
  ToolCall json_call{.name = "mcp__f__w", .format = "json", .input = std::string(R"({"c":"\nMY_TOKEN=x"})")};
  ToolCall task{.name = "Task"};
  task.subagent = std::make_unique<Subagent>();
  task.subagent->turns.push_back(Turn::make(Role::Assistant, "", ""));
  task.subagent->turns[0].tool_calls.push_back(std::move(json_call));
  turns[0].tool_calls.push_back(std::move(text_call));
  turns[0].tool_calls.push_back(std::move(task));

  const auto found = redact_json_inputs(turns);
  ASSERT_TRUE(found);
  // The one finding lies in the subagent's call, so its count has to be carried up through the
  // recursion.
  EXPECT_EQ(*found, 1u);
  EXPECT_EQ(turns[0].tool_calls[0].input, "say\\nMY_TOKEN=x");
  EXPECT_EQ(turns[0].tool_calls[1].subagent->turns[0].tool_calls[0].input, R"({"c":"\nMY_TOKEN=[REDACTED:env_secret]"})");
}

}  // namespace
}  // namespace velmora::logs
