// `velmora jobs run` against the fake service, with fake agent programs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <csignal>
#include <thread>

#include "jobs_home.hpp"
#include "support/background.hpp"
#include "support/fake_service.hpp"
#include "support/run_binary.hpp"

namespace velmora::testing {
namespace {

using nlohmann::json;

std::string job_reply(const json& job) { return json{{"job", job}}.dump(); }

struct JobBench {
  JobsHome home;
  FakeService service;
  std::map<std::string, std::string> env = home.env();

  void hand_out(const json& job) { service.on("GET", "/v1/model-jobs/next", Reply::json(200, job_reply(job))); }
  void reply_with(const std::string& bytes) {
    write_text(home.tree / "reply", bytes);
    env["FAKE_AGENT_REPLY"] = (home.tree / "reply").string();
  }
  std::string claude = JobsHome::fake("claude");

  RunResult run(std::vector<std::string> args, bool json_mode = true) {
    std::vector<std::string> argv = {"--api-url", service.url()};
    if (json_mode) argv.push_back("--json");
    argv.insert(argv.end(), {"jobs", "run", "--once", "--claude", claude, "--codex",
                             JobsHome::fake("codex")});
    argv.insert(argv.end(), args.begin(), args.end());
    return run_velmora(argv, RunOptions{env});
  }
  std::vector<json> posted(const std::string& path) const {
    std::vector<json> bodies;
    for (const auto& r : service.requests("POST", path)) bodies.push_back(json::parse(r.body));
    return bodies;
  }
};

std::vector<json> lines(const std::string& out) {
  std::vector<json> events;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    events.push_back(json::parse(out.substr(start, end - start)));
  }
  EXPECT_EQ(start, out.size()) << "the last event line has no newline";
  return events;
}

const std::string kClaudeAnswer =
    R"({"type":"result","subtype":"success","is_error":false,"result":"hi",)"
    R"("usage":{"input_tokens":10,"cache_creation_input_tokens":5,"cache_read_input_tokens":100,"output_tokens":7}})";

TEST(JobsRunE2E, ClaudeJobGetsTheExactCommandAndItsAnswerIsPosted) {
  JobBench s;
  s.hand_out({{"id", "job/1234567890"}, {"kind", "answer"}, {"agent", "claude"}, {"model", "sonnet-4.5"},
              {"settings", "user"}, {"system", "Be brief."}, {"user", "Hello?"}});
  s.service.on("POST", "/v1/model-jobs/job/1234567890/result", Reply::json(200, "{}"));
  s.reply_with(kClaudeAnswer);
  const RunResult ran = s.run({});
  ASSERT_EQ(ran.status, 0) << ran.err;

  EXPECT_EQ(s.home.argv(), (std::vector<std::string>{"-p", "--output-format", "json", "--tools", "", "--permission-mode",
                                                      "dontAsk", "--strict-mcp-config", "--setting-sources", "user",
                                                      "--disable-slash-commands", "--no-session-persistence",
                                                      "--max-turns", "1", "--system-prompt", "Be brief.", "--model",
                                                      "sonnet-4.5"}));
  EXPECT_EQ(s.home.recorded("stdin"), "Hello?");
  const std::string env = s.home.recorded("env");
  EXPECT_EQ(env.find("VELMORA_TOKEN"), std::string::npos);
  EXPECT_EQ(env.find("secret-"), std::string::npos);
  EXPECT_NE(env.find("FAKE_AGENT_LOG="), std::string::npos);
  EXPECT_TRUE(s.home.recorded("cwd").starts_with((s.home.tmp / "velmora-job-").string()));
  EXPECT_EQ(s.home.leftovers(), std::vector<std::string>{});
  // Nothing of the runner's reaches the agent's programs: not the live connection to the
  // service that the poll left open, nor any pipe.
  EXPECT_EQ(s.home.recorded("fds"), "0\n1\n2\n");

  // The id travels as one encoded path segment; the body is exactly the answer.
  const auto posts = s.service.requests("POST", "/v1/model-jobs/job/1234567890/result");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].target, "/v1/model-jobs/job%2F1234567890/result");
  EXPECT_EQ(posts[0].body, R"({"completion_tokens":7,"prompt_tokens":115,"text":"hi"})");
  EXPECT_EQ(posts[0].header("Authorization"), "Bearer secret-default-token");

  const auto events = lines(ran.out);
  ASSERT_EQ(events.size(), 4u) << ran.out;
  EXPECT_EQ(events[0], json::parse(R"({"agents":["claude","codex"],"event":"started"})"));
  EXPECT_EQ(events[1], json::parse(R"({"agent":"claude","event":"claimed","job":"job/1234567890","kind":"answer",)"
                                   R"("model":"sonnet-4.5"})"));
  EXPECT_EQ(events[2]["event"], "done");
  EXPECT_TRUE(events[2]["seconds"].is_number_float());
  EXPECT_EQ(events[2]["prompt_tokens"], 115);
  EXPECT_EQ(events[2]["completion_tokens"], 7);
  EXPECT_EQ(events[2]["job"], "job/1234567890");
  EXPECT_EQ(events[3], json::parse(R"({"event":"stopped"})"));
  // Compact, sorted members, one object a line.
  EXPECT_TRUE(ran.out.starts_with("{\"agents\":[\"claude\",\"codex\"],\"event\":\"started\"}\n{\"agent\":\"claude\","))
      << ran.out;
  EXPECT_EQ(ran.out.find("secret-"), std::string::npos);
}

TEST(JobsRunE2E, CodexJobReadsItsLastMessageAndSpeaksTextWithoutJson) {
  JobBench s;
  s.hand_out({{"id", "cdx-0123456789"}, {"agent", "codex"}, {"model", "gpt-5"}, {"system", "sys"}, {"user", "usr"}});
  s.service.on("POST", "/v1/model-jobs/cdx-0123456789/result", Reply::json(201, "{}"));
  s.reply_with("{\"type\":\"thread.started\"}\nnot json\n"
               "{\"type\":\"item.completed\",\"item\":{\"type\":\"agent_message\",\"text\":\"from events\"}}\r\n"
               "{\"type\":\"turn.completed\",\"usage\":{\"input_tokens\":12,\"output_tokens\":3}}\n");
  write_text(s.home.tree / "last", "from the file\n");
  s.env["FAKE_CODEX_LAST"] = (s.home.tree / "last").string();
  const RunResult ran = s.run({}, false);
  ASSERT_EQ(ran.status, 0) << ran.err;

  const auto argv = s.home.argv();
  ASSERT_EQ(argv.size(), 17u);
  const std::string folder = argv[11];
  EXPECT_TRUE(folder.starts_with((s.home.tmp / "velmora-job-").string())) << folder;
  EXPECT_EQ(argv, (std::vector<std::string>{"exec", "--sandbox", "read-only", "--skip-git-repo-check", "--ephemeral",
                                            "--ignore-user-config", "--ignore-rules", "--json", "--color", "never",
                                            "-C", folder, "-o", folder + "/last-message.txt", "-m", "gpt-5", "-"}));
  EXPECT_EQ(s.home.recorded("stdin"), "sys\n\nusr");
  EXPECT_EQ(s.home.leftovers(), std::vector<std::string>{});
  EXPECT_EQ(s.posted("/v1/model-jobs/cdx-0123456789/result"),
            std::vector<json>{json::parse(R"({"completion_tokens":3,"prompt_tokens":12,"text":"from the file\n"})")});

  const std::string expected_start =
      "Running brain jobs with claude / codex — your subscription, on this machine. Ctrl-C stops.\n"
      "job cdx-0123 (job) → codex gpt-5\n"
      "job cdx-0123 done in ";
  EXPECT_TRUE(ran.out.starts_with(expected_start)) << ran.out;
  EXPECT_TRUE(ran.out.ends_with("s (12 in / 3 out tokens)\nStopped.\n")) << ran.out;
}

TEST(JobsRunE2E, TheRunnersAgentOverridesTheJobsAndDropsItsModel) {
  const struct {
    std::vector<std::string> args;
    json job;
    std::string claimed;
    std::string started;
    std::string last_argument;
  } cases[] = {
      {{"--agent", "claude"}, {{"agent", "codex"}, {"model", "gpt-5"}},
       R"({"agent":"claude","event":"claimed","job":"j","kind":"job","model":null})",
       R"({"agents":["claude"],"event":"started"})", "Be brief."},
      {{}, {{"model", "opus"}}, R"({"agent":"claude","event":"claimed","job":"j","kind":"job","model":"opus"})",
       R"({"agents":["claude","codex"],"event":"started"})", "opus"},
      {{"--agent", "codex"}, {{"agent", "codex"}, {"model", "gpt-5"}},
       R"({"agent":"codex","event":"claimed","job":"j","kind":"job","model":"gpt-5"})",
       R"({"agents":["codex"],"event":"started"})", "-"},
  };
  for (const auto& c : cases) {
    JobBench s;
    json job = c.job;
    job.update({{"id", "j"}, {"user", "u"}, {"system", "Be brief."}});
    s.hand_out(job);
    s.service.on("POST", "/v1/model-jobs/j/fail", Reply::json(200, "{}"));
    s.service.on("POST", "/v1/model-jobs/j/result", Reply::json(200, "{}"));
    s.reply_with(kClaudeAnswer);
    const RunResult ran = s.run(c.args);
    ASSERT_EQ(ran.status, 0) << ran.err;
    const auto events = lines(ran.out);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], json::parse(c.started));
    EXPECT_EQ(events[1], json::parse(c.claimed));
    EXPECT_EQ(s.home.argv().back(), c.last_argument);
  }
}

TEST(JobsRunE2E, EachAgentFailureIsPostedWithItsReason) {
  const struct {
    std::string name;
    json job;
    std::map<std::string, std::string> env;
    std::string reply;
    std::string claude;  // the --claude program when not the fake
    std::string reason;
    bool agent_ran;
  } cases[] = {
      {"garbage output", {{"user", "u"}}, {}, "<<not json>>", {}, "bad-output", true},
      {"no answer", {{"user", "u"}}, {}, "", {}, "bad-output", true},
      {"too much output", {{"user", "u"}}, {{"FAKE_AGENT_MODE", "flood"}}, kClaudeAnswer, {}, "bad-output", true},
      {"signed out", {{"user", "u"}}, {}, R"({"is_error":true,"result":"Please log in again"})", {}, "not-logged-in", true},
      {"agent error", {{"user", "u"}}, {}, R"({"subtype":"error_max_turns","result":"too long"})", {}, "cli-error", true},
      {"good answer, bad exit",
       {{"user", "u"}}, {{"FAKE_AGENT_EXIT", "1"}, {"FAKE_AGENT_STDERR", "HTTP 401 from upstream"}}, kClaudeAnswer, {},
       "not-logged-in", true},
      {"bad exit", {{"user", "u"}}, {{"FAKE_AGENT_EXIT", "3"}, {"FAKE_AGENT_STDERR", "boom"}}, kClaudeAnswer, {}, "cli-error", true},
      {"codex turn failed",
       {{"user", "u"}, {"agent", "codex"}}, {},
       "{\"type\":\"item.completed\",\"item\":{\"type\":\"agent_message\",\"text\":\"ok\"}}\n"
       "{\"type\":\"turn.failed\",\"error\":{\"message\":\"unexpected status 401\"}}\n",
       {}, "not-logged-in", true},
      {"missing program", {{"user", "u"}}, {}, kClaudeAnswer, {"/nonexistent/claude"}, "cli-missing", false},
      {"refused model text", {{"user", "u"}, {"model", "x--dangerously-skip-permissions"}}, {}, kClaudeAnswer, {}, "cli-error", false},
      {"model that is an option", {{"user", "u"}, {"model", "-v"}}, {}, kClaudeAnswer, {}, "cli-error", false},
      {"model with a space", {{"user", "u"}, {"model", "a b"}}, {}, kClaudeAnswer, {}, "cli-error", false},
      {"system that is an option", {{"user", "u"}, {"system", "--help"}}, {}, kClaudeAnswer, {}, "cli-error", false},
  };
  for (const auto& c : cases) {
    JobBench s;
    json job = c.job;
    job["id"] = "j1";
    s.hand_out(job);
    s.service.on("POST", "/v1/model-jobs/j1/fail", Reply::json(200, "{}"));
    s.reply_with(c.reply);
    for (const auto& [k, v] : c.env) s.env[k] = v;
    if (!c.claude.empty()) s.claude = c.claude;
    const RunResult ran = s.run({});
    EXPECT_EQ(ran.status, 0) << c.name << ": " << ran.err;
    EXPECT_EQ(s.posted("/v1/model-jobs/j1/fail"), (std::vector<json>{json{{"reason", c.reason}}})) << c.name;
    EXPECT_TRUE(s.service.requests("POST", "/v1/model-jobs/j1/result").empty()) << c.name;
    const auto events = lines(ran.out);
    ASSERT_EQ(events.size(), 4u) << c.name << ": " << ran.out;
    EXPECT_EQ(events[2], (json{{"event", "failed"}, {"job", "j1"}, {"reason", c.reason}})) << c.name;
    EXPECT_EQ(std::filesystem::exists(s.home.log / "argv"), c.agent_ran) << c.name;
    EXPECT_EQ(s.home.leftovers(), std::vector<std::string>{}) << c.name;
  }
}

TEST(JobsRunE2E, WhatTheServiceSaysToAPostDecidesTheEvent) {
  const struct {
    int status;
    int exit;
    std::string event_line;  // the third line, after "started" and "claimed"
  } cases[] = {
      {422, 0, R"({"event":"failed","job":"abcdefghij","reason":"rejected"})"},
      {500, 0, R"({"event":"error","message":"posting job abcdefgh answered HTTP 500"})"},
      {401, 2, ""},
  };
  for (const auto& c : cases) {
    JobBench s;
    s.hand_out({{"id", "abcdefghij"}, {"user", "u"}});
    s.service.on("POST", "/v1/model-jobs/abcdefghij/result", Reply::json(c.status, "{}"));
    s.reply_with(kClaudeAnswer);
    const RunResult ran = s.run({});
    EXPECT_EQ(ran.status, c.exit) << c.status << ": " << ran.err;
    const auto events = lines(ran.out);
    if (c.event_line.empty()) {
      EXPECT_EQ(events.size(), 2u) << ran.out;
      EXPECT_EQ(ran.err, "{\"error\":\"not logged in — run `velmora login`\"}\n");
    } else {
      ASSERT_EQ(events.size(), 4u) << ran.out;
      EXPECT_EQ(events[2], json::parse(c.event_line));
    }
  }
  // Text form of a refused answer.
  JobBench s;
  s.hand_out({{"id", "abcdefghij"}, {"user", "u"}});
  s.service.on("POST", "/v1/model-jobs/abcdefghij/result", Reply::json(422, "{}"));
  s.reply_with(kClaudeAnswer);
  EXPECT_NE(s.run({}, false).out.find("\njob abcdefgh failed: the server refused the answer\n"), std::string::npos);
}

TEST(JobsRunE2E, PollRepliesEndAOnceRunAsThePartSays) {
  const struct {
    Reply reply;
    int exit;
    std::string out;
    std::string err;
  } cases[] = {
      {Reply::json(204, ""), 0, R"({"agents":["claude","codex"],"event":"started"})" "\n" R"({"event":"stopped"})" "\n", ""},
      {Reply::json(200, R"({"job":null})"), 0, R"({"agents":["claude","codex"],"event":"started"})" "\n" R"({"event":"stopped"})" "\n", ""},
      {Reply::json(401, "{}"), 2, R"({"agents":["claude","codex"],"event":"started"})" "\n",
       "{\"error\":\"not logged in — run `velmora login`\"}\n"},
      {Reply::json(500, "{}"), 1,
       R"({"agents":["claude","codex"],"event":"started"})" "\n" R"({"event":"error","message":"the job server answered HTTP 500"})" "\n",
       "{\"error\":\"the job server answered HTTP 500\"}\n"},
      {Reply::json(200, R"({"job":{"id":"x","user":""}})"), 1,
       R"({"agents":["claude","codex"],"event":"started"})" "\n" R"({"event":"error","message":"the job server handed out a malformed job"})" "\n",
       "{\"error\":\"the job server handed out a malformed job\"}\n"},
      {Reply::json(200, "nope"), 1,
       R"({"agents":["claude","codex"],"event":"started"})" "\n" R"({"event":"error","message":"the job server's answer was not JSON"})" "\n",
       "{\"error\":\"the job server's answer was not JSON\"}\n"},
  };
  for (const auto& c : cases) {
    JobBench s;
    s.service.on("GET", "/v1/model-jobs/next", c.reply);
    const RunResult ran = s.run({});
    EXPECT_EQ(ran.status, c.exit) << c.reply.body;
    EXPECT_EQ(ran.out, c.out) << c.reply.body;
    EXPECT_EQ(ran.err, c.err) << c.reply.body;
    EXPECT_TRUE(s.service.requests("POST", "/v1/model-jobs/x/fail").empty());
  }
}

TEST(JobsRunE2E, WithoutATokenNothingStarts) {
  JobBench s;
  s.env.erase("VELMORA_TOKEN");
  const RunResult ran = s.run({});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.out, "");
  EXPECT_TRUE(s.service.requests().empty());
}

TEST(JobsRunE2E, TheDeadlineKillsTheWholeAgentAndFailsTheJob) {
  JobBench s;
  s.hand_out({{"id", "slow"}, {"user", "u"}});
  s.service.on("POST", "/v1/model-jobs/slow/fail", Reply::json(200, "{}"));
  s.env["FAKE_AGENT_MODE"] = "hang";
  // The agent would sleep 1000 s: the one-second deadline, not the agent, ends the job
  // (the margin is for a loaded machine).
  const auto begun = std::chrono::steady_clock::now();
  const RunResult ran = s.run({"--timeout", "0"});
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(100));
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(s.posted("/v1/model-jobs/slow/fail"), (std::vector<json>{json{{"reason", "timeout"}}}));
  const std::string grandchild = s.home.recorded("grandchild");
  ASSERT_FALSE(grandchild.empty());
  EXPECT_TRUE(wait_until_gone(std::stoi(grandchild), std::chrono::seconds(5)));
  EXPECT_EQ(s.home.leftovers(), std::vector<std::string>{});
}

TEST(JobsRunE2E, AGrandchildOutsideTheAgentsGroupDoesNotHoldTheJob) {
  JobBench s;
  s.hand_out({{"id", "quick"}, {"user", "u"}});
  s.service.on("POST", "/v1/model-jobs/quick/result", Reply::json(200, "{}"));
  s.reply_with(kClaudeAnswer);
  s.env["FAKE_AGENT_MODE"] = "setsid";
  const RunResult ran = s.run({"--timeout", "100"});
  ASSERT_TRUE(wait_for_file(s.home.log / "grandchild", std::chrono::seconds(5)));
  ::kill(std::stoi(s.home.recorded("grandchild")), SIGKILL);
  EXPECT_EQ(ran.status, 0) << ran.err;
  const auto done = lines(ran.out).at(2);
  EXPECT_EQ(done["event"], "done") << ran.out;
  // Far inside the deadline: only the agent itself and a short grace for its pipes count.
  EXPECT_LT(done["seconds"].get<double>(), 50.0) << ran.out;
  EXPECT_EQ(s.posted("/v1/model-jobs/quick/result").size(), 1u);
}

TEST(JobsRunE2E, TheLargestTimeoutIsForeverNotAnInstantTimeout) {
  JobBench s;
  s.hand_out({{"id", "long"}, {"user", "u"}});
  s.service.on("POST", "/v1/model-jobs/long/result", Reply::json(200, "{}"));
  s.reply_with(kClaudeAnswer);
  for (const char* timeout : {"9223372036854775808", "18446744073709551615"}) {
    const RunResult ran = s.run({"--timeout", timeout});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(lines(ran.out).at(2)["event"], "done") << timeout << ": " << ran.out;
  }
  EXPECT_EQ(s.posted("/v1/model-jobs/long/result").size(), 2u);
}

std::vector<std::string> background_args(const JobBench& s) {
  return {"--api-url", s.service.url(), "--json", "jobs", "run", "--claude", JobsHome::fake("claude")};
}

TEST(JobsRunE2E, TerminationMidJobFailsTheJobLeavesNothingBehindAndEndsByTheSignal) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    JobBench s;
    s.hand_out({{"id", "term"}, {"user", "u"}});
    s.service.on("POST", "/v1/model-jobs/term/fail", Reply::json(200, "{}"));
    s.env["FAKE_AGENT_MODE"] = "hang";
    Background velmora(VELMORA_BIN, background_args(s), s.env);
    ASSERT_TRUE(wait_for_file(s.home.log / "grandchild", std::chrono::seconds(10)));
    const pid_t grandchild = std::stoi(s.home.recorded("grandchild"));
    ::kill(velmora.pid(), signal);
    const int status = velmora.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(wait_until_gone(grandchild, std::chrono::seconds(5))) << signal;
    EXPECT_EQ(s.home.leftovers(), std::vector<std::string>{}) << signal;
    EXPECT_EQ(s.posted("/v1/model-jobs/term/fail"), (std::vector<json>{json{{"reason", "cli-error"}}})) << signal;
  }
}

TEST(JobsRunE2E, AGoneReaderEndsTheRunInsteadOfAnsweringJobsNobodySees) {
  JobBench s;
  s.hand_out({{"id", "lost"}, {"user", "u"}});
  s.env["FAKE_AGENT_MODE"] = "hang";
  Background velmora(VELMORA_BIN, background_args(s), s.env);
  ASSERT_TRUE(wait_for_file(s.home.log / "grandchild", std::chrono::seconds(10)));
  const pid_t grandchild = std::stoi(s.home.recorded("grandchild"));
  velmora.close_output();
  const int status = velmora.wait();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(wait_until_gone(grandchild, std::chrono::seconds(5)));
  EXPECT_EQ(s.home.leftovers(), std::vector<std::string>{});
  EXPECT_TRUE(s.service.requests("POST", "/v1/model-jobs/lost/fail").empty());
}

TEST(JobsRunE2E, AGoneReaderEndsAnIdleRunBeforeItClaimsAnything) {
  JobBench s;
  s.service.on("GET", "/v1/model-jobs/next", Reply::json(204, ""));
  auto args = background_args(s);
  args.insert(args.end(), {"--poll", "1"});
  Background velmora(VELMORA_BIN, args, s.env);
  // After "started" and the first poll, while the runner waits.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (s.service.requests().empty() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(s.service.requests().empty());
  velmora.close_output();
  const int status = velmora.wait();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_LE(s.service.requests().size(), 2u);
}

}  // namespace
}  // namespace velmora::testing
