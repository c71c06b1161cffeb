/*
 * Checks the report from raw JSON to finished text, without a network. One golden test fixes the
 * full text, and the others search for single lines in reports built from sparse or oddly shaped
 * documents. The spacing in the expected strings is part of the check, as labels are padded to a
 * fixed column.
 */
#include "status/report.hpp"

#include <gtest/gtest.h>

namespace velmora::status {
namespace {

using nlohmann::json;

// With `[1]` as the queue, `from` adds no `newest_error` and removes nothing, and `text` still
// prints a Jobs line that says unknown instead of throwing.
TEST(StatusReport, AnArrayQueuePassesThroughUnchanged) {
  const Report report = Report::from(std::nullopt, json::parse("[1]"), json::object(), json(nullptr));
  EXPECT_EQ(report.queue, json::parse("[1]"));
  EXPECT_NE(report.text().find("  Jobs          unknown\n"), std::string::npos);
  EXPECT_EQ(report.to_json()["apps"], nullptr);
}

TEST(StatusReport, GoldenTextWithEveryLine) {
  // The Jobs line shows failed last, which is neither the order written here nor the sorted order
  // of the parsed object, so the order is set by the code. There is no monthly limit in the
  // budget, which prints as `2 of 0 this month`. The failed units, 1 and 2, cover both the
  // singular and the plural.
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
  // The Sources line has an entry with an empty label and zero counts between GitHub and Imports,
  // although the JSON names just those two. The entries therefore do not come from the keys of the
  // document alone.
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
  // Missing members take their quiet form: no `enabled` reads as off, no `status` as a last run of
  // never. `alias_suggestions` is an empty object here, not an array, and counts as 0. The absent
  // apps document gives the owner-only line.
  const Report report = Report::from(std::nullopt, queue, json::parse(R"({"model":{"role":"main","usable":true,
      "provider":"p"},"alias_suggestions":{}})"), std::nullopt);
  const std::string text = report.text();
  EXPECT_TRUE(text.starts_with("Brain status for the default workspace: healthy\n")) << text;
  EXPECT_NE(text.find("  Model         connected\n"), std::string::npos);
  EXPECT_NE(text.find("  Newest error  none\n"), std::string::npos);
  EXPECT_NE(text.find("  State         off, rules off · model main (p) · last run never\n"), std::string::npos);
  EXPECT_NE(text.find("  Aliases       0 alias suggestions waiting for an owner\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("Apps\n  apps: owner only\n"));

  // Without a `model` member the model counts as not connected, and the 2 skipped jobs are shown
  // as parked. Five failures are counted but no job list is given, so the newest-error line
  // reports the total instead of an error text.
  const json parked = json::parse(R"({"counts":{"failed":5,"skipped-no-model":2}})");
  const std::string parked_text = Report::from(std::nullopt, parked, json::object(), std::nullopt).text();
  EXPECT_NE(parked_text.find("  Model         not connected — jobs are parked (skipped-no-model: 2)\n"),
            std::string::npos);
  EXPECT_NE(parked_text.find("  Newest error  none among the newest 100 jobs (5 failed in all)\n"), std::string::npos);
}

}  // namespace
}  // namespace velmora::status
