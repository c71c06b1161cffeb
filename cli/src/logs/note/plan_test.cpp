/*
 * Checks the note plan as a whole and its slug, day and topic pieces one by one. Most plan tests
 * pass a redactor that changes nothing, so the expected titles show only the planning rules. They
 * share a record whose turns are arranged to reveal which one supplied the topic.
 */
#include "logs/note/plan.hpp"

#include <string>

#include <gtest/gtest.h>

#include "logs/record/record.hpp"

namespace velmora::logs::note {
namespace {

Redacted unredacted(std::string_view text) { return std::string(text); }

// The assistant turn and the blank user turn must both be passed over before the given text is
// reached. "Later topic" follows it, so a search that went too far would show in the title.
SessionRecord record_with(std::string repo, std::string first_user_text) {
  auto record = SessionRecord::make(kClaudeCodeAgent);
  record.session_id = "0A1B";
  record.repo = std::move(repo);
  record.started_at = "2025-03-04T05:06:07Z";
  record.turns.push_back(Turn::make(Role::Assistant, "", "hello"));
  record.turns.push_back(Turn::make(Role::User, "", " \n "));
  record.turns.push_back(Turn::make(Role::User, "", std::move(first_user_text)));
  record.turns.push_back(Turn::make(Role::User, "", "Later topic"));
  return record;
}

TEST(NotePlan, PlansSlugTitleAndProject) {
  const auto planned = plan(record_with("/home/u/velmora", "## Fix the build\nmore"), unredacted);
  ASSERT_TRUE(planned);
  EXPECT_EQ(planned->slug, "agent-log-claude-code-0a1b");
  EXPECT_EQ(planned->title, "velmora \u00b7 Claude Code \u00b7 2025-03-04 \u00b7 Fix the build");
  EXPECT_EQ(planned->project, "velmora");
  EXPECT_EQ(planned->outcome, NoteOutcome(Pending{}));
}

TEST(NotePlan, NoProjectNoPlan) {
  EXPECT_FALSE(plan(record_with("~", "x"), unredacted));
  // The last path component here is only white space, which trims to nothing.
  EXPECT_FALSE(plan(record_with("/a/ \t/", "x"), unredacted));
  // Until the redaction library answers, no project can be formed.
  const Redact fail = [](std::string_view) -> Redacted { return std::unexpected(std::string("no")); };
  EXPECT_FALSE(plan(record_with("/a/b", "x"), fail));
}

TEST(NotePlan, ASecretInTheProjectIsSentRedacted) {
  // The call without a redactor runs the real redaction library.
  const auto planned = plan(record_with("/w/ghp_" + std::string(36, 'A'), "x"));
  ASSERT_TRUE(planned);
  EXPECT_EQ(planned->project, "[REDACTED:github_token]");
  // The title takes its first part from the redacted project, so the raw prefix must be absent
  // there too.
  EXPECT_EQ(planned->title.find("ghp_"), std::string::npos);
}

TEST(NotePlan, SlugLowercasesAndCollapsesEverythingElse) {
  EXPECT_EQ(slug_of("claude_code", "0A1B"), "agent-log-claude-code-0a1b");
  // The space, both hyphens and the next space fold into one hyphen, and the one made from "!" is
  // trimmed from the end.
  EXPECT_EQ(slug_of("codex", "R\u00e9sum\u00e9 -- 9!"), "agent-log-codex-r-sum-9");
  EXPECT_EQ(slug_of("codex", "-x-"), "agent-log-codex-x");
  const std::string long_id(200, 'a');
  const auto cut = slug_of("codex", long_id);
  // The prefix "agent-log-codex-" takes 16 bytes, which leaves 112 of the 200 letters.
  EXPECT_EQ(cut.size(), 128u);
  // A cut that lands just after a separator loses it.
  const auto trailing = slug_of("codex", std::string(112, 'b') + "-ccc");
  EXPECT_EQ(trailing, "agent-log-codex-" + std::string(112, 'b'));
}

TEST(NotePlan, DayComesFromStartThenEndAndMustBeADate) {
  EXPECT_EQ(day_of("2025-03-04T05:06:07Z", "2026-01-01"), "2025-03-04");
  EXPECT_EQ(day_of(std::nullopt, " 2026-01-02 "), "2026-01-02");
  // A bare time has ten leading characters too, but its third is a colon where a digit is needed.
  EXPECT_EQ(day_of(std::nullopt, "05:06:07.123Z"), std::nullopt);
  EXPECT_EQ(day_of("2025/03/04", std::nullopt), std::nullopt);
  EXPECT_EQ(day_of("2025-03-0", std::nullopt), std::nullopt);
  // The first digit is full-width, so ten characters take twelve bytes.
  EXPECT_EQ(day_of("２025-03-04", std::nullopt), std::nullopt);
  EXPECT_EQ(day_of(std::nullopt, std::nullopt), std::nullopt);
}

TEST(NotePlan, TopicSkipsTagsQuotesFencesAndMarkup) {
  // The lengths sit on the limits: 60 characters stay whole and 61 are cut. In the ledger texts
  // the cut at 60 falls back to the space at byte 57 or 51, and in the second the comma left at
  // the end is dropped as well.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"<command-name>x</command-name>\n> quoted\n```\ninside fence\n```\n  **- Real   topic  ", "Real topic"},
      {"## Fix the build", "Fix the build"},
      {"#\n---\n\nsecond", "second"},
      {"<tag>\n```\nall fenced", std::nullopt},
      {std::string(60, 'x'), std::string(60, 'x')},
      {std::string(61, 'x'), std::string(60, 'x') + "\u2026"},
      {"Refactor the ledger writer so that concurrent runs, never corrupt it",
       "Refactor the ledger writer so that concurrent runs, never\u2026"},
      {"Refactor the ledger writer so that concurrent runs, nevercorrupt",
       "Refactor the ledger writer so that concurrent runs\u2026"},
      {"A " + std::string(70, 'y'), "A " + std::string(58, 'y') + "\u2026"},
      {std::string(35, 'a') + " b, " + std::string(40, 'c'), std::string(35, 'a') + " b\u2026"},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(topic_of(text), want) << text;
  }
}

TEST(NotePlan, OnlyTheFirstNonBlankUserTurnIsSearched) {
  // The tag-only turn yields no topic, and "Later topic" must not take its place.
  const auto planned = plan(record_with("/r/app", "<only a tag>"), unredacted);
  ASSERT_TRUE(planned);
  EXPECT_EQ(planned->title, "app \u00b7 Claude Code \u00b7 2025-03-04");
}

TEST(NotePlan, OtherAgentsKeepTheirWord) {
  auto record = record_with("/r/app", "go");
  record.agent = "codex";
  // With no start time left, the expected titles have no day and no doubled separator.
  record.started_at.reset();
  EXPECT_EQ(plan(record, unredacted)->title, "app \u00b7 Codex \u00b7 go");
  // An agent without a display name appears in the title as it is.
  record.agent = "hive_thing";
  EXPECT_EQ(plan(record, unredacted)->title, "app \u00b7 hive_thing \u00b7 go");
}

}  // namespace
}  // namespace velmora::logs::note
