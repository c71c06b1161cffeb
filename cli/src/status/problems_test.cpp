/*
 * Checks which members of a queue document raise a problem and which job supplies the newest
 * error. The first test compares only codes, so a case fails on a wrong order as well as on a
 * missing or extra problem. The second follows the error from the job list into the finished
 * report text.
 */
#include "status/problems.hpp"

#include <gtest/gtest.h>

#include "status/report.hpp"

namespace velmora::status {
namespace {

using nlohmann::json;

// Keeps the order in which `problems` found them.
std::vector<std::string> codes(const json& queue) {
  std::vector<std::string> out;
  for (const auto& p : problems(queue)) out.push_back(p.code);
  return out;
}

TEST(StatusProblems, TypedMembersDecideEachProblem) {
  // A count has to be a whole, non-negative JSON integer: -1, 1.5 and even 1.0 raise nothing.
  // 18446744073709551615 is the largest unsigned 64-bit value and still counts; one more no longer
  // fits and is ignored. Cases about other members set `connected` to true so that "no_model"
  // doesn't join their codes.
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
  // Index 0 is the failed-jobs entry because that check runs first; both documents also lack a
  // model and so hold a second problem.
  EXPECT_EQ(problems(json::parse(R"({"counts":{"failed":1}})"))[0].text, "1 job failed");
  EXPECT_EQ(problems(json::parse(R"({"counts":{"failed":2}})"))[0].text, "2 jobs failed");
}

TEST(StatusProblems, NewestErrorSkipsFailedJobsWithoutATextError) {
  // The first job has a text error but did not fail, and the second failed with a number for its
  // error, so the third is the one taken.
  const json queue = json::parse(R"({"jobs":[{"status":"done","error":"old"},{"status":"failed","error":7},)"
                                 R"({"status":"failed","error":"line one\nline two","project":"web","x":1}]})");
  // The extra member "x" is not carried over, and the absent session and source id appear as null.
  EXPECT_EQ(newest_error(queue),
            json::parse(R"({"error":"line one\nline two","project":"web","session":null,"source_id":null})"));
  EXPECT_EQ(newest_error(json::parse(R"({"jobs":{}})")), nullptr);
  // The report drops the job list but still shows the error found in it, with the line break
  // turned into a blank.
  const Report report = Report::from(std::nullopt, queue, json::object(), std::nullopt);
  EXPECT_FALSE(report.queue.contains("jobs"));
  EXPECT_NE(report.text().find("  Newest error  line one line two (project web)\n"), std::string::npos)
      << report.text();
}

}  // namespace
}  // namespace velmora::status
