/*
 * Pins the exact wording and order of the job and app lines, using small JSON documents that mix
 * usual members with missing, zero and mistyped ones.
 */
#include "status/lines.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace velmora::status {
namespace {

using nlohmann::json;

// "alpha" and "zeta" are not known states, so they follow "queued" and "failed" in byte order,
// whatever their order in the document; "done" drops out at zero.
TEST(StatusLines, JobsListKnownStatesFirstThenTheRestByName) {
  EXPECT_EQ(job_counts(json::parse(R"({"counts":{"zeta":2,"failed":1,"queued":5,"alpha":1,"done":0}})")),
            "queued 5 · failed 1 · alpha 1 · zeta 2");
  EXPECT_EQ(job_counts(json::parse(R"({"counts":{"done":1234567}})")), "done 1,234,567");
  EXPECT_EQ(job_counts(json::parse(R"({"counts":{"failed":0}})")), "no jobs yet");
  EXPECT_EQ(job_counts(json::parse(R"({"counts":[]})")), "unknown");
  EXPECT_EQ(job_counts(json::parse(R"([1])")), "unknown");
}

TEST(StatusLines, AppLines) {
  const json apps = json::parse(R"([
    {"app":"quarrytop","keys":[{"prefix":"vla_1","last_used_at":"2026-01-02"},{"prefix":"vla_0","revoked_at":"x"},
                               {"prefix":"vla_2","revoked_at":null}]},
    {"app":"helpwell","disabled":true,"keys":[{"prefix":"vla_9"}]},
    {"app":"a-very-long-name","keys":[{"prefix":"vla_3"}]},
    {"app":"nokeys"}
  ])");
  // "quarrytop" has 9 characters and so gets 3 blanks to reach 12. Its key with `revoked_at` "x"
  // is left out although "x" is no time, the one with null stays, and the disabled app leaves no
  // line.
  EXPECT_EQ(apps_lines(apps), (std::vector<std::string>{
                                  "quarrytop   vla_1 · last used 2026-01-02",
                                  "quarrytop   vla_2 · last used never",
                                  "a-very-long-namevla_3 · last used never",
                                  "nokeys      no live key",
                              }));
  EXPECT_EQ(apps_lines(json::array()), std::vector<std::string>{"none connected"});
  // A null document is still a document, unlike the absent one below.
  EXPECT_EQ(apps_lines(json(nullptr)), std::vector<std::string>{"none connected"});
  EXPECT_EQ(apps_lines(std::nullopt), std::vector<std::string>{"apps: owner only"});
}

}  // namespace
}  // namespace velmora::status
