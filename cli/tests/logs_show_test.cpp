// `logs show` over a fixture HOME with Claude Code, Codex and Hivemoor transcript trees.
#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/run_binary.hpp"
#include "support/temp_tree.hpp"

namespace velmora {
namespace {

constexpr std::string_view kToken = "ghp_0123456789abcdefghijABCDEFGHIJ012345";

std::string claude_line(const std::string& type, const std::string& cwd, const nlohmann::json& message) {
  return nlohmann::json({{"type", type}, {"sessionId", "sess-1"}, {"cwd", cwd}, {"uuid", type + "-1"},
                         {"timestamp", "2025-03-01T10:00:00Z"}, {"message", message}})
             .dump() +
         "\n";
}

std::string claude_session(const std::string& cwd, const std::string& text) {
  return claude_line("user", cwd, {{"role", "user"}, {"content", text}}) +
         claude_line("assistant", cwd,
                     {{"id", "m1"}, {"role", "assistant"}, {"model", "model-a"}, {"content", {{{"type", "text"}, {"text", "ok"}}}}});
}

std::string fixture(std::string_view name) {
  std::ifstream in(std::string(VELMORA_TEST_FIXTURES) + "/transcripts/" + std::string(name), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class LogsShow : public ::testing::Test {
 protected:
  testing::TempTree home;
  std::string repo = (home / "work/site").string();
  std::filesystem::path projects = home / ".claude/projects";
  std::filesystem::path session = projects / "-work-site/sess-1.jsonl";

  void SetUp() override {
    std::filesystem::create_directories(repo);
    testing::write_text(session, claude_session(repo, "deploy with " + std::string(kToken) + ", ask alice@example.com, see " +
                                                          repo + "/README.md"));
    testing::write_text(projects / "-work-site/sess-1/subagents/agent-a1.jsonl", claude_session(repo, "sub"));
    testing::write_text(projects / "-work-site/empty.jsonl", "{\"type\":\"summary\",\"summary\":\"x\"}\n");
    testing::write_text(home / ".codex/sessions/2025/09/25/rollout.jsonl", fixture("codex-0.40.0-rollout.jsonl"));
    const auto hivemoor = home / ".local/share/hivemoor";
    testing::write_text(hivemoor / "sessions.json", R"({"sessions":{"col-1":{"repo":"acme/site"}}})");
    testing::write_text(hivemoor / "sessions/col-1/transcripts/-workspace/t.jsonl", claude_session("/workspace", "colony work"));
    testing::write_text(home / "elsewhere.jsonl", claude_session(repo, "x"));
  }

  testing::RunResult velmora(std::vector<std::string> args) {
    return testing::run_velmora(args, {.env = {{"HOME", home.path().string()}, {"PATH", "/usr/bin:/bin"}}});
  }
  nlohmann::json show(const std::filesystem::path& file) {
    auto result = velmora({"--json", "logs", "show", file.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    return nlohmann::json::parse(result.out);
  }
  void opt_in(const std::string& root) {
    testing::write_text(home / ".config/velmora/logs-allow.json",
                        R"({"version":1,"allowed":[")" + root + R"("],"detail":{")" + root + R"(":"summary"}})");
  }
};

TEST_F(LogsShow, AnOptedInSessionIsRedactedAndHomeElided) {
  opt_in(repo);
  auto json = show(session);
  EXPECT_TRUE(json["opted_in"]);
  EXPECT_EQ(json["file"], session.string());
  const std::string body = json["body"];
  EXPECT_EQ(json["record"], nlohmann::json::parse(body));
  EXPECT_EQ(json["record"]["repo"], "~/work/site");
  EXPECT_EQ(json["record"]["detail"], "summary");
  EXPECT_EQ(json["record"]["turns"][0]["text"],
            "deploy with [REDACTED:github_token], ask [REDACTED:email], see ~/work/site/README.md");
  EXPECT_EQ(body.find(kToken), std::string::npos);
  EXPECT_EQ(body.find(home.path().string()), std::string::npos);
  EXPECT_EQ(json["redacted"], 2);
}

TEST_F(LogsShow, ANotOptedInSessionIsShownRedactedAndTextModePrintsTheBody) {
  auto json = show(session);
  EXPECT_FALSE(json["opted_in"]);
  EXPECT_EQ(json["record"], nlohmann::json::parse(std::string(json["body"])));
  EXPECT_EQ(std::string(json["body"]).find(kToken), std::string::npos);
  EXPECT_EQ(json["record"]["detail"], "full");

  auto text = velmora({"logs", "show", session.string()});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, std::string(json["body"]) + "\n");
  // The app puts `--` before the file.
  auto dashed = velmora({"--json", "logs", "show", "--", session.string()});
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  EXPECT_EQ(nlohmann::json::parse(dashed.out), json);
}

TEST_F(LogsShow, CodexRolloutsAndColonyTranscriptsAreRead) {
  auto codex = show(home / ".codex/sessions/2025/09/25/rollout.jsonl");
  EXPECT_EQ(codex["record"]["agent"], "codex");
  EXPECT_EQ(codex["record"]["session_id"], "019982b8-3422-79e0-8b3b-05abaf4f3c3e");
  EXPECT_FALSE(codex["opted_in"]);

  opt_in("hivemoor://acme");
  auto colony = show(home / ".local/share/hivemoor/sessions/col-1/transcripts/-workspace/t.jsonl");
  EXPECT_TRUE(colony["opted_in"]);
  EXPECT_EQ(colony["record"]["repo"], "hivemoor://acme/site");
  EXPECT_EQ(colony["record"]["agent"], "claude_code");
}

TEST_F(LogsShow, RefusesFilesThatAreNoSessionOfTheFolders) {
  const std::string folders = projects.string() + " or " + (home / ".codex/sessions").string();
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {(home / "missing.jsonl").string(), "--session " + (home / "missing.jsonl").string() + ": No such file or directory"},
      {(home / "elsewhere.jsonl").string(),
       "--session " + (home / "elsewhere.jsonl").string() + ": not a session file under " + folders + ", or in an opted-in colony"},
      {(projects / "-work-site/sess-1/subagents/agent-a1.jsonl").string(),
       "--session " + (projects / "-work-site/sess-1/subagents/agent-a1.jsonl").string() + ": not a session file under " +
           folders + ", or in an opted-in colony"},
      {(projects / "-work-site/empty.jsonl").string(),
       (projects / "-work-site/empty.jsonl").string() + ": no agent session in this file"},
  };
  for (const auto& c : cases) {
    auto result = velmora({"logs", "show", c.file});
    EXPECT_EQ(result.status, 1) << c.file;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "error: " + c.message + "\n");
  }
  auto bad_dir = velmora({"logs", "show", session.string(), "--codex-dir", (home / "nope").string()});
  EXPECT_EQ(bad_dir.err, "error: --codex-dir " + (home / "nope").string() + " is not a directory\n");
}

// A shell output of 5000 bytes is kept as its first and last 2048 bytes. Its JWT starts 10
// bytes before the kept tail: without its header start the rest would no longer read as a
// JWT, and claims and signature would go out as they are.
TEST_F(LogsShow, AClipThroughASecretKeepsNoPieceOfIt) {
  const std::string jwt = "ey" "JhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.ey" "JzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6Ik1hcmlhIEtlbGxlciIsImlhdCI6MTUxNjIzOTAyMn0."
                          "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c";
  std::string output = std::string(2942, 'a') + jwt;
  output += std::string(5000 - output.size(), 'b');
  const nlohmann::json call = {{"type", "tool_use"}, {"id", "toolu_1"}, {"name", "Bash"}, {"input", {{"command", "./login.sh"}}}};
  const nlohmann::json result = {{"type", "tool_result"}, {"tool_use_id", "toolu_1"}, {"content", output}};
  const auto file = projects / "-work-site/sess-2.jsonl";
  testing::write_text(file, claude_line("assistant", repo, {{"id", "m1"}, {"role", "assistant"}, {"model", "model-a"}, {"content", nlohmann::json::array({call})}}) +
                                claude_line("user", repo, {{"role", "user"}, {"content", nlohmann::json::array({result})}}));
  const auto json = show(file);
  // The signature runs on through the b's to the end, so the tail keeps nothing.
  EXPECT_EQ(json["record"]["turns"][0]["tool_calls"][0]["output"], std::string(2048, 'a') + "\n\u2026 2952 bytes omitted \u2026\n");
  const std::string body = json["body"];
  std::string pieces;
  for (std::size_t at = 0; at + 8 <= jwt.size(); ++at) {
    if (body.find(jwt.substr(at, 8)) != std::string::npos) pieces += " " + jwt.substr(at, 8);
  }
  EXPECT_EQ(pieces, "");
}

}  // namespace
}  // namespace velmora
