/*
 * Lays out a temporary HOME with made-up Claude Code and Codex transcripts, runs the program
 * against a local service and hands back its report, requests and ledger for checking. The session
 * functions only build text; the fixture's add functions write it where each agent would keep it.
 * A test adds sessions, opts folders in with allow, then calls sync or velmora. Both go through
 * env, which points the program at the temporary HOME. Ids, times and models in the transcripts
 * are fixed, so the same calls give the same bytes.
 */
#pragma once

// A fixture HOME with agent transcripts, and the fake service the sync run talks to.

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_tree.hpp"

namespace velmora::testing {

// Returns one JSON object per line: a snapshot record, the user's prompt and the assistant's
// answer, linked by uuid and parentUuid.
inline std::string claude_session(const std::string& id, const std::string& cwd, const std::string& prompt,
                                  const std::string& answer) {
  // dump escapes line breaks inside strings, so a prompt of several lines still takes up one line
  // of the file.
  const auto line = [](const nlohmann::json& j) { return j.dump() + "\n"; };
  std::string text;
  // This record carries neither session id nor folder, so a reader has to find both further down.
  text += line({{"type", "file-history-snapshot"}, {"messageId", "m0"}, {"isSnapshotUpdate", false}});
  text += line({{"type", "user"}, {"sessionId", id}, {"cwd", cwd}, {"gitBranch", "main"}, {"version", "2.0.29"},
                {"uuid", "u1"}, {"parentUuid", nullptr}, {"timestamp", "2025-10-30T11:47:34.979Z"},
                {"message", {{"role", "user"}, {"content", prompt}}}});
  text += line({{"type", "assistant"}, {"sessionId", id}, {"cwd", cwd}, {"gitBranch", "main"}, {"uuid", "u2"},
                {"parentUuid", "u1"}, {"timestamp", "2025-10-30T11:48:00.000Z"}, {"requestId", "req_1"},
                {"message",
                 {{"model", "claude-sonnet-4-5-20250929"}, {"id", "msg_1"}, {"type", "message"}, {"role", "assistant"},
                  {"content", {{{"type", "text"}, {"text", answer}}}},
                  {"usage", {{"input_tokens", 3}, {"output_tokens", 7}, {"cache_read_input_tokens", 11},
                             {"cache_creation_input_tokens", 13}}}}}});
  return text;
}

// A Claude Code session in `cwd` whose last assistant message calls `tool` with `input`.
inline std::string claude_tool_session(const std::string& id, const std::string& cwd, const std::string& tool,
                                       const nlohmann::json& input) {
  // Its parent is u2, the answer written by claude_session, so the call continues the same chain.
  const nlohmann::json call = {
      {"type", "assistant"}, {"sessionId", id}, {"cwd", cwd}, {"uuid", "u3"}, {"parentUuid", "u2"},
      {"timestamp", "2025-10-30T11:49:00.000Z"}, {"requestId", "req_2"},
      {"message",
       {{"model", "claude-sonnet-4-5-20250929"}, {"id", "msg_2"}, {"type", "message"}, {"role", "assistant"},
        {"content", {{{"type", "tool_use"}, {"id", "toolu_1"}, {"name", tool}, {"input", input}}}}}}};
  return claude_session(id, cwd, "Set the password", "Done.") + call.dump() + "\n";
}

inline std::string codex_session(const std::string& id, const std::string& cwd, const std::string& prompt,
                                 const std::string& answer) {
  // Every record shares one envelope, with the type outside and the content under payload.
  const auto line = [](const std::string& type, const nlohmann::json& payload) {
    return nlohmann::json{{"timestamp", "2025-09-25T21:12:14.126Z"}, {"type", type}, {"payload", payload}}.dump() +
           "\n";
  };
  std::string text;
  text += line("session_meta", {{"id", id}, {"timestamp", "2025-09-25T21:12:14.114Z"}, {"cwd", cwd},
                                {"originator", "codex_cli_rs"}, {"cli_version", "0.40.0"}});
  // The model is named only here, not in the messages that follow.
  text += line("turn_context", {{"cwd", cwd}, {"model", "gpt-5-codex"}});
  text += line("response_item", {{"type", "message"}, {"role", "user"},
                                 {"content", {{{"type", "input_text"}, {"text", prompt}}}}});
  text += line("response_item", {{"type", "message"}, {"role", "assistant"},
                                 {"content", {{{"type", "output_text"}, {"text", answer}}}}});
  return text;
}

// A HOME with the work folders `app` (opted in by the tests) and `other`, and a fake service
// that answers every upload as new and every note as written.
class SyncHome : public ::testing::Test {
 protected:
  // Must stay ahead of the paths below, whose initializers use it; members are initialized in
  // order of declaration.
  TempTree home;
  FakeService service;
  std::filesystem::path app = home / "work/app";
  std::filesystem::path other = home / "work/other";
  std::filesystem::path ledger = home / ".config/velmora/logs-synced.json";
  // Atomic because the service answers while the test's own thread is waiting for the program to
  // finish.
  std::atomic<int> sources{0};
  std::atomic<int> notes{0};

  void SetUp() override {
    std::filesystem::create_directories(app);
    std::filesystem::create_directories(other);
    // GoogleTest makes a new fixture for each test, so the first upload of every test is answered
    // with src_1.
    service.on("POST", "/v1/pages/sources", [this](const Recorded&) {
      return Reply::json(200, fmt::format(R"({{"id":"src_{}","created":true}})", ++sources));
    });
    service.on("POST", "/v1/notes", [this](const Recorded&) {
      // Taken once, so the id and the url in one answer carry the same number even if another note
      // arrives meanwhile.
      const int n = ++notes;
      return Reply::json(200, fmt::format(R"({{"id":"note_{}","url":"https://brain.example/n/{}","unchanged":false}})", n, n));
    });
  }

  // With app at /tmp/t/work/app the folder is -tmp-t-work-app. It is derived from app whatever
  // folder the session itself names, so a session in other also lands here and only the cwd in its
  // records tells them apart.
  std::filesystem::path claude_file(const std::string& id) const {
    std::string dashed = app.string();
    for (auto& c : dashed) c = c == '/' ? '-' : c;
    return home / ".claude/projects" / dashed / (id + ".jsonl");
  }
  // The day and time match the timestamps in codex_session; only the id varies, so adding the same
  // id twice replaces the file.
  std::filesystem::path codex_file(const std::string& id) const {
    return home / ".codex/sessions/2025/09/25" / ("rollout-2025-09-25T21-12-14-" + id + ".jsonl");
  }
  void add_claude(const std::string& id, const std::filesystem::path& cwd, const std::string& prompt = "Fix the build",
                  const std::string& answer = "Done.") {
    write_text(claude_file(id), claude_session(id, cwd.string(), prompt, answer));
  }
  void add_codex(const std::string& id, const std::filesystem::path& cwd, const std::string& prompt = "Add a test",
                 const std::string& answer = "Added.") {
    write_text(codex_file(id), codex_session(id, cwd.string(), prompt, answer));
  }

  // emplace leaves an existing key alone, so a caller's value wins: passing VELMORA_TOKEN replaces
  // tok-default. A test that needs a variable absent has to erase it from the result.
  std::map<std::string, std::string> env(std::map<std::string, std::string> extra = {}) const {
    extra.emplace("HOME", home.path().string());
    extra.emplace("PATH", "/usr/bin:/bin");
    extra.emplace("VELMORA_NO_KEYCHAIN", "1");
    extra.emplace("VELMORA_TOKEN", "tok-default");
    return extra;
  }
  RunResult velmora(std::vector<std::string> args, std::map<std::string, std::string> extra = {}) const {
    // The option goes ahead of the subcommand, giving --api-url, the url, logs, sync.
    args.insert(args.begin(), {"--api-url", service.url()});
    return run_velmora(args, {.env = env(std::move(extra))});
  }
  void allow(const std::filesystem::path& folder, std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"logs", "allow", folder.string()};
    args.insert(args.end(), more.begin(), more.end());
    const auto result = velmora(args);
    // ASSERT_EQ needs a function that returns void, and a failure leaves only this function: the
    // calling test goes on.
    ASSERT_EQ(result.status, 0) << result.err;
  }
  // `--json logs sync` with `more` options; the report as JSON.
  nlohmann::json sync(std::vector<std::string> more = {}, std::map<std::string, std::string> extra = {},
                      int status = 0) const {
    std::vector<std::string> args = {"--json", "logs", "sync"};
    args.insert(args.end(), more.begin(), more.end());
    const auto result = velmora(args, std::move(extra));
    // A test that expects a failing run passes its status; a mismatch is recorded, and the report
    // is still parsed and returned.
    EXPECT_EQ(result.status, status) << result.err;
    // The app reads the last line that starts with "{"; so do we.
    const auto start = result.out.rfind("\n{");
    // For "note\n{...}" the match is the line break, and the 1 added steps over it. When the
    // report is the first line there is no such match, and the whole output is used.
    const auto line = start == std::string::npos ? result.out : result.out.substr(start + 1);
    // With exceptions turned off, bad JSON comes back as a discarded value, which allows the
    // failure below to show what the program printed.
    const auto report = nlohmann::json::parse(line, nullptr, false);
    if (report.is_discarded()) ADD_FAILURE() << "no report: " << result.out << result.err;
    return report;
  }
  std::vector<Recorded> uploads() const { return service.requests("POST", "/v1/pages/sources"); }
  std::vector<Recorded> note_requests() const { return service.requests("POST", "/v1/notes"); }
  nlohmann::json ledger_json() const {
    // A ledger that was never written reads as JSON null instead of making the parser throw.
    return nlohmann::json::parse(read_text(ledger).value_or("null"));
  }
};

}  // namespace velmora::testing
