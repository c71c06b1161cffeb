/*
 * Runs the report over a missing plan and each kind of outcome, comparing the compact JSON text
 * and the status word with fixed strings.
 */
#include "logs/note/report.hpp"

#include <gtest/gtest.h>

#include "json/write.hpp"

namespace velmora::logs::note {
namespace {

TEST(NoteReport, EveryOutcomeHasItsObjectAndWord) {
  auto with = [](NoteOutcome outcome) { return Planned{"agent-log-codex-1", "t", "app", std::move(outcome)}; };
  // The members are expected in alphabetical order because the JSON object sorts its keys, so
  // "error" and "id" come before "project". The failed case sets the dry-run flag to show that it
  // does not change the word, and the unchanged case shows that an empty id and url are still
  // written.
  const std::tuple<std::optional<Planned>, bool, std::string, std::string> cases[] = {
      {std::nullopt, false, "null", "no_repo"},
      {with(Pending{}), true, R"({"project":"app","slug":"agent-log-codex-1","status":"would_write"})", "would_write"},
      {with(Pending{}), false, R"({"project":"app","slug":"agent-log-codex-1","status":"not_written"})", "not_written"},
      {with(Written{"n1", "https://u"}), false,
       R"({"id":"n1","project":"app","slug":"agent-log-codex-1","status":"written","url":"https://u"})", "written"},
      {with(Unchanged{"", ""}), false,
       R"({"id":"","project":"app","slug":"agent-log-codex-1","status":"unchanged","url":""})", "unchanged"},
      {with(Failed{"boom"}), true, R"({"error":"boom","project":"app","slug":"agent-log-codex-1","status":"failed"})",
       "failed"},
  };
  for (const auto& [planned, dry_run, json, word] : cases) {
    const auto [value, status] = report(planned, dry_run);
    EXPECT_EQ(json::compact(value), json);
    EXPECT_EQ(status, word);
  }
}

}  // namespace
}  // namespace velmora::logs::note
