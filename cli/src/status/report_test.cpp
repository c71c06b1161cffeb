#include "status/report.hpp"

#include <gtest/gtest.h>

#include "json/tolerant.hpp"

namespace velmora::status {
namespace {

using nlohmann::json;
using velmora::json::count;
using velmora::json::is_true;

std::vector<std::string> codes(const json& queue) {
  std::vector<std::string> out;
  for (const auto& p : problems(queue)) out.push_back(p.code);
  return out;
}

TEST(StatusMembers, ACountIsANonNegativeIntegerOfAtMost64Bits) {
  const struct {
    const char* value;
    std::optional<std::uint64_t> count;
  } cases[] = {
      {"3", 3},
      {"0", 0},
      {"18446744073709551615", 18446744073709551615ULL},
      {"18446744073709551616", std::nullopt},  // 2^64 reads as a float
      {"1.0", std::nullopt},
      {"1.5", std::nullopt},
      {"-1", std::nullopt},
      {"\"3\"", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(count(json::parse(std::string("{\"n\":") + c.value + "}"), "n"), c.count) << c.value;
  }
  EXPECT_EQ(count(json::parse("[1]"), "n"), std::nullopt);
  EXPECT_EQ(count(json::parse("{}"), "n"), std::nullopt);
}

TEST(StatusMembers, OnlyTheBooleanTrueIsTrue) {
  for (const char* value : {"false", "null", "\"true\"", "1"}) {
    EXPECT_FALSE(is_true(json::parse(std::string("{\"b\":") + value + "}"), "b")) << value;
  }
  EXPECT_TRUE(is_true(json::parse(R"({"b":true})"), "b"));
}

TEST(StatusProblems, TypedMembersDecideEachProblem) {
  const struct {
    const char* queue;
    std::vector<std::string> codes;
  } cases[] = {
      {R"({"counts":{"failed":0},"model":{"connected":true}})", {}},
      {R"({"counts":{"failed":1},"model":{"connected":true}})", {"failed_jobs"}},
      {R"({"counts":{"failed":-1},"model":{"connected":true}})", {}},
      {R"({"counts":{"failed":1.0},"model":{"connected":true}})", {}},
      {R"({"counts":{"failed":1.5},"model":{"connected":true}})", {}},
      {R"({"counts":{"failed":18446744073709551616},"model":{"connected":true}})", {}},
      {R"({"counts":{"failed":18446744073709551615},"model":{"connected":true}})", {"failed_jobs"}},
      {R"({})", {"no_model"}},
      {R"({"model":{"connected":"true"}})", {"no_model"}},
      {R"({"model":{"connected":true},"budget":{"daily_tokens":0,"spent_today":0}})", {"over_budget_today"}},
      {R"({"model":{"connected":true},"budget":{"daily_tokens":null,"spent_today":0}})", {}},
      {R"({"model":{"connected":true},"budget":{"daily_tokens":10,"spent_today":9}})", {}},
      {R"({"model":{"connected":true},"budget":{"daily_tokens":10,"spent_today":10.0}})", {}},
      {R"({"model":{"connected":true},"budget":{"monthly_tokens":5,"spent_month":7}})", {"over_budget_month"}},
      {R"({"counts":{"failed":2},"budget":{"paused":true,"daily_tokens":1,"spent_today":1,"monthly_tokens":1,)"
       R"("spent_month":1}})",
       {"failed_jobs", "no_model", "paused", "over_budget_today", "over_budget_month"}},
      {R"([1,2])", {"no_model"}},
  };
  for (const auto& c : cases) EXPECT_EQ(codes(json::parse(c.queue)), c.codes) << c.queue;
  EXPECT_EQ(problems(json::parse(R"({"counts":{"failed":1}})"))[0].text, "1 job failed");
  EXPECT_EQ(problems(json::parse(R"({"counts":{"failed":2}})"))[0].text, "2 jobs failed");
}

TEST(StatusReport, JobsListKnownStatesFirstThenTheRestByName) {
  EXPECT_EQ(job_counts(json::parse(R"({"counts":{"zeta":2,"failed":1,"queued":5,"alpha":1,"done":0}})")),
            "queued 5 · failed 1 · alpha 1 · zeta 2");
  EXPECT_EQ(job_counts(json::parse(R"({"counts":{"done":1234567}})")), "done 1,234,567");
  EXPECT_EQ(job_counts(json::parse(R"({"counts":{"failed":0}})")), "no jobs yet");
  EXPECT_EQ(job_counts(json::parse(R"({"counts":[]})")), "unknown");
  EXPECT_EQ(job_counts(json::parse(R"([1])")), "unknown");
}

TEST(StatusReport, NewestErrorSkipsFailedJobsWithoutATextError) {
  const json queue = json::parse(R"({"jobs":[{"status":"done","error":"old"},{"status":"failed","error":7},)"
                                 R"({"status":"failed","error":"line one\nline two","project":"web","x":1}]})");
  EXPECT_EQ(newest_error(queue),
            json::parse(R"({"error":"line one\nline two","project":"web","session":null,"source_id":null})"));
  EXPECT_EQ(newest_error(json::parse(R"({"jobs":{}})")), nullptr);
  const Report report = Report::from(std::nullopt, queue, json::object(), std::nullopt);
  EXPECT_FALSE(report.queue.contains("jobs"));
  EXPECT_NE(report.text().find("  Newest error  line one line two (project web)\n"), std::string::npos)
      << report.text();
}

TEST(StatusReport, AnArrayQueuePassesThroughUnchanged) {
  const Report report = Report::from(std::nullopt, json::parse("[1]"), json::object(), json(nullptr));
  EXPECT_EQ(report.queue, json::parse("[1]"));
  EXPECT_NE(report.text().find("  Jobs          unknown\n"), std::string::npos);
  EXPECT_EQ(report.to_json()["apps"], nullptr);
}

TEST(StatusReport, AppLines) {
  const json apps = json::parse(R"([
    {"app":"quarrytop","keys":[{"prefix":"vla_1","last_used_at":"2026-01-02"},{"prefix":"vla_0","revoked_at":"x"},
                               {"prefix":"vla_2","revoked_at":null}]},
    {"app":"helpwell","disabled":true,"keys":[{"prefix":"vla_9"}]},
    {"app":"a-very-long-name","keys":[{"prefix":"vla_3"}]},
    {"app":"nokeys"}
  ])");
  EXPECT_EQ(apps_lines(apps), (std::vector<std::string>{
                                  "quarrytop   vla_1 · last used 2026-01-02",
                                  "quarrytop   vla_2 · last used never",
                                  "a-very-long-namevla_3 · last used never",
                                  "nokeys      no live key",
                              }));
  EXPECT_EQ(apps_lines(json::array()), std::vector<std::string>{"none connected"});
  EXPECT_EQ(apps_lines(json(nullptr)), std::vector<std::string>{"none connected"});
  EXPECT_EQ(apps_lines(std::nullopt), std::vector<std::string>{"apps: owner only"});
}

TEST(StatusReport, GoldenTextWithEveryLine) {
  const json queue = json::parse(R"({
    "counts": {"queued": 1200, "failed": 3, "skipped-no-model": 4},
    "model": {"connected": true, "provider": "acme", "model": "m-1", "runner": true},
    "budget": {"paused": true, "spent_today": 1500, "daily_tokens": 100000, "spent_month": 2},
    "sources": {"github": {"label": "GitHub", "sources_pending": 2, "sources_compiled": 1000,
                           "units": {"failed": 1}},
                "imports": {"label": "Imports", "units": {"failed": 2}}},
    "jobs": [{"status": "failed", "error": "timed out", "session": "s-1"}]
  })");
  const json dreaming = json::parse(R"({"enabled": true, "model": {"role": "research", "usable": false},
                                        "status": {"last_run_at": "2026-12-15T03:00:00Z"},
                                        "alias_suggestions": [1]})");
  const Report report = Report::from("acme", queue, dreaming, json::parse(R"({"apps": []})"));
  EXPECT_EQ(report.text(),
            "Brain status for workspace acme: needs attention (3 jobs failed; compiles paused)\n"
            "Queue\n"
            "  Jobs          queued 1,200 · skipped-no-model 4 · failed 3\n"
            "  Model         connected: acme m-1 (your runner)\n"
            "  Budget        paused · 1,500 of 100,000 tokens today · 2 of 0 this month\n"
            "  Sources       GitHub 2 pending, 1,000 compiled, 1 unit failed ·  0 pending, 0 compiled · "
            "Imports 0 pending, 0 compiled, 2 units failed\n"
            "  Newest error  timed out (session s-1)\n"
            "Dreaming\n"
            "  State         on, rules off · model research (not connected) · last run 2026-12-15T03:00:00Z\n"
            "  Aliases       1 alias suggestion waiting for an owner\n"
            "Apps\n"
            "  none connected\n");
}

TEST(StatusReport, HealthyDefaultWorkspaceWithParkedJobsAndNoError) {
  const json queue = json::parse(R"({"counts":{"failed":0},"model":{"connected":true}})");
  const Report report = Report::from(std::nullopt, queue, json::parse(R"({"model":{"role":"main","usable":true,
      "provider":"p"},"alias_suggestions":{}})"), std::nullopt);
  const std::string text = report.text();
  EXPECT_TRUE(text.starts_with("Brain status for the default workspace: healthy\n")) << text;
  EXPECT_NE(text.find("  Model         connected\n"), std::string::npos);
  EXPECT_NE(text.find("  Newest error  none\n"), std::string::npos);
  EXPECT_NE(text.find("  State         off, rules off · model main (p) · last run never\n"), std::string::npos);
  EXPECT_NE(text.find("  Aliases       0 alias suggestions waiting for an owner\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("Apps\n  apps: owner only\n"));

  const json parked = json::parse(R"({"counts":{"failed":5,"skipped-no-model":2}})");
  const std::string parked_text = Report::from(std::nullopt, parked, json::object(), std::nullopt).text();
  EXPECT_NE(parked_text.find("  Model         not connected — jobs are parked (skipped-no-model: 2)\n"),
            std::string::npos);
  EXPECT_NE(parked_text.find("  Newest error  none among the newest 100 jobs (5 failed in all)\n"), std::string::npos);
}

}  // namespace
}  // namespace velmora::status
