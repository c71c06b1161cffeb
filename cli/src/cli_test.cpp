/*
 * Parses whole argument lists through parse_cli and checks the typed commands that come out. The
 * parse helper supplies a fake environment, parsed unwraps a successful result, and as picks the
 * expected command from it. Together the tests fix option placement, defaults, number limits and
 * the refusal of a repeated option.
 */
#include "cli.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The lookup answers for VELMORA_API_URL alone, so the environment of the machine running the
// tests cannot change a result.
std::variant<Cli, cmdline::Exit> parse(std::vector<std::string> args,
                                       std::optional<std::string> api_env = std::nullopt) {
  return parse_cli(args, [&](std::string_view name) -> std::optional<std::string> {
    return name == "VELMORA_API_URL" ? api_env : std::nullopt;
  });
}

Cli parsed(std::vector<std::string> args, std::optional<std::string> api_env = std::nullopt) {
  auto result = parse(std::move(args), std::move(api_env));
  if (auto* exit = std::get_if<cmdline::Exit>(&result)) {
    // Records the failure with the parser's message but does not stop the test, so a default Cli
    // has to be returned.
    ADD_FAILURE() << exit->text;
    return {};
  }
  return std::get<Cli>(std::move(result));
}

// Throws when the command is of another type. The reference points into cli, so a test that passes
// a temporary must use the result within the same expression or copy it.
template <class T>
const T& as(const Cli& cli) {
  return std::get<T>(cli.command);
}

// Each case adds a stronger source: default, then environment, then option. Trailing slashes come
// through unchanged.
TEST(ParseCli, ApiUrlComesFromOptionThenEnvironmentThenDefault) {
  EXPECT_EQ(parsed({"logout"}).api_url, kDefaultApiUrl);
  EXPECT_EQ(parsed({"logout"}, "http://env/").api_url, "http://env/");
  EXPECT_EQ(parsed({"--api-url", "http://opt//", "logout"}, "http://env").api_url, "http://opt//");
  EXPECT_EQ(parsed({"logout", "--api-url=http://late"}).api_url, "http://late");
}

TEST(ParseCli, GlobalOptionsMayFollowTheCommand) {
  const Cli before = parsed({"--json", "logs", "status"});
  const Cli after = parsed({"logs", "status", "--json"});
  EXPECT_TRUE(before.json);
  EXPECT_TRUE(after.json);
  EXPECT_TRUE(std::holds_alternative<logs::Status>(as<Logs>(after).command));

  // --workspace belongs to apps rather than to the root, and is still accepted after its
  // subcommand.
  const Cli a = parsed({"apps", "--workspace", "w", "list"});
  const Cli b = parsed({"apps", "list", "--workspace", "w"});
  EXPECT_EQ(as<Apps>(a).workspace, "w");
  EXPECT_EQ(as<Apps>(b).workspace, "w");
}

TEST(ParseCli, WordsAndDashes) {
  EXPECT_EQ(as<Ask>(parsed({"ask", "what", "changed", "last", "week"})).question,
            (std::vector<std::string>{"what", "changed", "last", "week"}));
  // After "--" words that look like options are plain text, and the "--" itself is dropped.
  EXPECT_EQ(as<Ask>(parsed({"ask", "--", "--bogus", "-x"})).question, (std::vector<std::string>{"--bogus", "-x"}));
  EXPECT_TRUE(as<Note>(parsed({"note"})).text.empty());
  // A lone dash is an ordinary word, not an option.
  EXPECT_EQ(as<Note>(parsed({"note", "-"})).text, std::vector<std::string>{"-"});
}

TEST(ParseCli, NumbersAndDefaults) {
  // An explicit 0 must arrive as 0, not as an absent limit.
  EXPECT_EQ(as<Search>(parsed({"search", "--limit", "0", "x"})).limit, 0u);
  // The largest 32-bit value, 2^32 - 1, must pass without wrapping.
  EXPECT_EQ(as<Search>(parsed({"search", "--limit", "4294967295", "x"})).limit, 4294967295u);
  const Export e = as<Export>(parsed({"export"}));
  EXPECT_EQ(e.format, "obsidian");
  EXPECT_FALSE(e.out);
  EXPECT_FALSE(e.force);
  const auto run = std::get<jobs::Run>(as<Jobs>(parsed({"jobs", "run"})).command);
  EXPECT_EQ(run.poll, 5u);
  EXPECT_EQ(run.timeout, 300u);
  const auto md = std::get<import::Markdown>(as<Import>(parsed({"import", "markdown", "d"})).format);
  EXPECT_EQ(md.max_bytes, 1048576u);
  EXPECT_EQ(std::get<eval::Search>(as<Eval>(parsed({"eval", "search", "q.jsonl"})).command).k, 5u);
  EXPECT_TRUE(as<Sources>(parsed({"sources", "--projects", "--kind", "agent_log"})).projects);
}

TEST(ParseCli, LogsSubcommands) {
  const auto allow = std::get<logs::Allow>(as<Logs>(parsed({"logs", "allow"})).command);
  // Nothing given leaves all three fields empty rather than filled with defaults.
  EXPECT_FALSE(allow.path || allow.detail || allow.workspace);
  const auto full = std::get<logs::Allow>(
      as<Logs>(parsed({"logs", "allow", ".", "--detail", "messages", "--workspace", "team"})).command);
  EXPECT_EQ(full.path, ".");
  EXPECT_EQ(full.detail, logs::Detail::Messages);
  EXPECT_EQ(full.workspace, "team");

  // "default" gets no special treatment in parsing and arrives as typed.
  EXPECT_EQ(std::get<logs::Workspace>(as<Logs>(parsed({"logs", "workspace", "/repo", "default"})).command).workspace,
            "default");
  EXPECT_FALSE(std::get<logs::DefaultWorkspace>(as<Logs>(parsed({"logs", "default-workspace"})).command).workspace);

  const auto sync = std::get<logs::Sync>(
      as<Logs>(parsed({"logs", "sync", "--session", "a.jsonl", "--session", "b.jsonl", "--max-sessions",
                       "18446744073709551615"}))
          .command);
  EXPECT_EQ(sync.sessions, (std::vector<std::filesystem::path>{"a.jsonl", "b.jsonl"}));
  // 2^64 - 1 fits only if both the grammar's maximum and the conversion use 64 bits.
  EXPECT_EQ(sync.max_sessions, 18446744073709551615u);
  EXPECT_FALSE(sync.dry_run || sync.resync);

  const auto plain = std::get<logs::Sync>(as<Logs>(parsed({"logs", "sync", "--dry-run", "--resync"})).command);
  EXPECT_TRUE(plain.dry_run && plain.resync);
  EXPECT_TRUE(plain.sessions.empty());
  // Absent is empty, while 0 in the next check is a value of its own.
  EXPECT_FALSE(plain.max_sessions);
  EXPECT_EQ(std::get<logs::Sync>(as<Logs>(parsed({"logs", "sync", "--max-sessions", "0"})).command).max_sessions,
            0u);

  const auto show = std::get<logs::Show>(as<Logs>(parsed({"logs", "show", "x.jsonl", "--codex-dir", "/tmp/c"})).command);
  EXPECT_EQ(show.file, "x.jsonl");
  EXPECT_EQ(show.codex_dir, std::filesystem::path("/tmp/c"));
  EXPECT_FALSE(show.claude_dir || show.hivemoor_dir);
}

// The second --limit does not override the first: the whole call ends with status 2.
TEST(ParseCli, RepeatedSingleValueOptionIsRefused) {
  auto result = parse({"search", "--limit", "1", "--limit", "2", "x"});
  ASSERT_TRUE(std::holds_alternative<cmdline::Exit>(result));
  EXPECT_EQ(std::get<cmdline::Exit>(result).status, 2);
}

}  // namespace
}  // namespace velmora
