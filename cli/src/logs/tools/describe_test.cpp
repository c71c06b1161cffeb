/*
 * Checks the text forms of tool calls and their results, mostly through tables of JSON input and
 * expected output. The `Json` helper parses each input and keeps it alive while the test reads it.
 * `describe` is tested as a whole, and the helpers for commands, edits and Claude results also
 * have tests of their own.
 */
#include "logs/tools/describe.hpp"

#include <deque>

#include <gtest/gtest.h>

#include "logs/tools/claude_result.hpp"
#include "logs/tools/command_text.hpp"
#include "logs/tools/edit_diff.hpp"

namespace velmora::logs::tools {
namespace {

// Gives each text its own parser, because an element points into its parser's document and a
// second parse would overwrite it. A deque is used since adding at its end does not move the
// parsers already there. Elements are valid only while this object lives.
class Json {
 public:
  simdjson::dom::element operator()(std::string_view text) {
    simdjson::dom::element value;
    EXPECT_EQ(parsers_.emplace_back().parse(std::string(text)).get(value), simdjson::SUCCESS) << text;
    return value;
  }

 private:
  std::deque<simdjson::dom::parser> parsers_;
};

TEST(CommandText, Table) {
  Json json;
  const struct {
    std::string_view command;
    std::string_view text;
  } cases[] = {
      {R"("ls -la")", "ls -la"},
      {R"(["bash","-lc","echo hi && ls"])", "echo hi && ls"},
      {R"(["sh","-c","x"])", "x"},
      {R"(["zsh","-c","x"])", "x"},
      {R"(["bash","lc","x"])", "bash lc x"},
      {R"(["h","-c","x"])", "h -c x"},
      {R"(["git","commit","-m","fix it"])", "git commit -m 'fix it'"},
      {R"(["echo","it's here"])", R"(echo 'it'\''s here')"},
      {R"(["echo",""])", "echo ''"},
      {R"(["echo",5,"a\u00a0b"])", "echo 'a\u00a0b'"},
      {R"(["bash",1,"-lc","x"])", "x"},
      {R"(42)", ""},
      {R"(null)", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(command_text(json(c.command)), c.text) << c.command;
}

// A final line break adds no empty line, but an empty line in the middle is kept as a bare prefix.
// A member that is not a string counts as no lines.
TEST(EditDiff, OldLinesThenNewLines) {
  Json json;
  EXPECT_EQ(edit_diff(json(R"({"old_string":"a\r\nb\n","new_string":"c"})")), "-a\n-b\n+c");
  EXPECT_EQ(edit_diff(json(R"({"old_string":"","new_string":"x\n\ny"})")), "+x\n+\n+y");
  EXPECT_EQ(edit_diff(json(R"({"old_string":7})")), "");
}

// Format and text are checked apart because a call can have a format with no text, as Bash-like
// tools do for {}. The Grep rows fix the JSON form: names sorted at each depth, and the last of
// two equal names kept, so "b" ends as 3.
TEST(Describe, Table) {
  Json json;
  const struct {
    std::string_view name;
    std::string_view input;
    std::optional<std::string> format;
    std::optional<std::string> text;
    std::optional<std::string> path;
  } cases[] = {
      {"Bash", R"({"command":"ls"})", "shell", "ls", std::nullopt},
      {"exec_command", R"({"cmd":["bash","-lc","make"]})", "shell", "make", std::nullopt},
      {"container.exec", R"({})", "shell", std::nullopt, std::nullopt},
      {"Edit", R"({"file_path":"/a","old_string":"x\ny","new_string":"z"})", "diff", "-x\n-y\n+z", "/a"},
      {"MultiEdit", R"({"file_path":"/a","edits":[{"old_string":"a","new_string":"b"},{"new_string":"c"}]})", "diff",
       "-a\n+b\n+c", "/a"},
      {"MultiEdit", R"({})", "diff", std::nullopt, std::nullopt},
      {"apply_patch", R"("*** patch")", "diff", "*** patch", std::nullopt},
      {"apply_patch", R"({"patch":"p"})", "diff", "p", std::nullopt},
      {"apply_patch", R"({"other":"p"})", std::nullopt, std::nullopt, std::nullopt},
      {"Write", R"({"file_path":"/w","content":"body"})", "text", "body", "/w"},
      {"Write", R"({"file_path":"/w"})", std::nullopt, std::nullopt, "/w"},
      {"Write", R"({"content":""})", "text", std::nullopt, std::nullopt},
      {"NotebookEdit", R"({"notebook_path":"/n","new_source":"s"})", "text", "s", "/n"},
      {"write_stdin", R"({"chars":"y\n"})", "text", "y\n", std::nullopt},
      {"Task", R"({"prompt":"go","description":"d"})", "text", "go", std::nullopt},
      {"Agent", R"({"prompt":5})", std::nullopt, std::nullopt, std::nullopt},
      {"Read", R"({"file_path":"/r","limit":5})", std::nullopt, std::nullopt, "/r"},
      {"Read", R"({"file_path":"","path":"/later"})", std::nullopt, std::nullopt, std::nullopt},
      {"Glob", R"({"pattern":"*.c"})", "json", R"({"pattern":"*.c"})", std::nullopt},
      {"Glob", R"({"path":"/p","n":[1,2.5,true,null]})", "json", R"({"n":[1,2.5,true,null],"path":"/p"})", "/p"},
      {"Grep", R"({"b":{"z":1,"y":[{"d":1,"c":2}]},"a":2,"b":3})", "json", R"({"a":2,"b":3})", std::nullopt},
      {"Grep", R"({"b":{"z":1,"y":[{"d":1,"c":2}]},"a":2})", "json", R"({"a":2,"b":{"y":[{"c":2,"d":1}],"z":1}})",
       std::nullopt},
      {"Glob", R"({})", std::nullopt, std::nullopt, std::nullopt},
      {"Glob", R"(null)", std::nullopt, std::nullopt, std::nullopt},
      {"Glob", R"("as text")", "text", "as text", std::nullopt},
      {"bash", R"({"command":"x"})", "json", R"({"command":"x"})", std::nullopt},
  };
  for (const auto& c : cases) {
    const ToolCall call = describe(c.name, json(c.input));
    EXPECT_EQ(call.name, c.name);
    EXPECT_EQ(call.format, c.format) << c.name << " " << c.input;
    EXPECT_EQ(call.input, c.text) << c.name << " " << c.input;
    EXPECT_EQ(call.path, c.path) << c.name << " " << c.input;
    // `describe` knows only the call itself, so the members about its result and identity must
    // stay unset.
    EXPECT_FALSE(call.output || call.status || call.exit_code || call.subagent || call.id);
  }
}

TEST(Describe, MissingInputReadsAsNullAndLongInputsAreClipped) {
  EXPECT_EQ(describe("Bash", std::nullopt).format, "shell");
  EXPECT_FALSE(describe("Glob", std::nullopt).format);
  Json json;
  // 20000 bytes against a limit of 16384: the first and last 8192 are kept and 20000 - 16384 =
  // 3616 are reported as omitted. The marker comes on top of the limit.
  const ToolCall call = describe("Write", json(R"({"content":")" + std::string(20000, 'a') + "\"}"));
  EXPECT_EQ(*call.input, std::string(8192, 'a') + "\n\u2026 3616 bytes omitted \u2026\n" + std::string(8192, 'a'));
}

TEST(ClaudeResult, TextOfContent) {
  Json json;
  EXPECT_EQ(claude_result_text(json(R"("plain")")), "plain");
  // The text block without "text" and the block of unknown type leave no trace, not even an empty
  // line.
  EXPECT_EQ(claude_result_text(json(R"([{"type":"text","text":"a"},{"type":"image"},{"type":"text"},{"type":"x","text":"no"},{"type":"text","text":"b"}])")),
            "a\n[image]\nb");
  EXPECT_EQ(claude_result_text(json("{}")), "");
  EXPECT_EQ(claude_result_text(std::nullopt), "");
}

// Only the first line counts, and the prefix must match in case and stand at its start. The "\r"
// before the line break is dropped, and a number beyond 64 bits gives no code rather than a
// clamped one.
TEST(ClaudeResult, ExitCodeTable) {
  const struct {
    std::string_view text;
    std::optional<std::int64_t> code;
  } cases[] = {
      {"Exit code 137", 137},
      {"Exit code 1\r\nmore", 1},
      {"Exit code  -2 ", -2},
      {"Exit code +3", 3},
      {"Exit code ", std::nullopt},
      {"Exit code 12a", std::nullopt},
      {"Exit code 99999999999999999999", std::nullopt},
      {"output\nExit code 1", std::nullopt},
      {"exit code 1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(claude_exit_code(c.text), c.code) << c.text;
}

}  // namespace
}  // namespace velmora::logs::tools
