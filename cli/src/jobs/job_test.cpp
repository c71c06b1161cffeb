/*
 * Checks which members parse_job may do without and which make it drop the job. Optional members
 * of the wrong type must fall back to their defaults, while a bad id or user must yield nothing.
 */
#include "jobs/job.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmora::jobs {
namespace {

using nlohmann::json;

// The agent "Claude" is a string but not a known name, since the match is case-sensitive, and the
// extra member is ignored.
TEST(ParseJob, MembersOfTheWrongTypeCountAsAbsent) {
  auto job = parse_job(json::parse(
      R"({"id":"j","user":"u","kind":"","agent":"Claude","model":"","settings":5,"system":null,"extra":1})"));
  ASSERT_TRUE(job);
  EXPECT_EQ(job->kind, "job");
  EXPECT_EQ(job->agent, std::nullopt);
  EXPECT_EQ(job->model, std::nullopt);
  EXPECT_EQ(job->settings, std::nullopt);
  EXPECT_EQ(job->system, "");

  job = parse_job(json::parse(R"({"id":"j","user":"u","kind":"summary","agent":"codex","model":"m","system":"s"})"));
  ASSERT_TRUE(job);
  EXPECT_EQ(job->kind, "summary");
  EXPECT_EQ(job->agent, Agent::Codex);
  EXPECT_EQ(job->model, "m");
  EXPECT_EQ(job->system, "s");
}

// The last two texts are valid JSON but not objects.
TEST(ParseJob, MalformedJobs) {
  for (const char* text : {R"({"id":"j","user":""})", R"({"id":"","user":"u"})", R"({"user":"u"})",
                           R"({"id":7,"user":"u"})", R"({"id":"..","user":"u"})", R"({"id":".","user":"u"})",
                           R"({"id":"j","user":["u"]})", R"("job")", "[]"}) {
    EXPECT_FALSE(parse_job(json::parse(text))) << text;
  }
}

}  // namespace
}  // namespace velmora::jobs
