/*
 * These tests pin how the JSON report of a sync run is decoded and what wording and values are
 * derived from it. Most pass JSON text through the report helper, which yields a SyncReport, and
 * then compare its summary line, its held messages or the values of its sessions. Two go to the
 * decoders directly, because they need the failure rather than the report. The tests share no
 * state, so each can run alone and in any order.
 */
#include "kit/cli_records/sync_report.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/decode_json.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/cli/cli_output.hpp"

namespace velmora::kit::cli {
namespace {

// A failed decode is recorded with EXPECT, since ASSERT cannot be used in a function that returns
// a value. The caller then gets a default report, so its own checks still run.
SyncReport report(const char* line) {
  auto decoded = CLIOutput::decodeResult<SyncReport>(QByteArray(line) + "\n");
  EXPECT_TRUE(decoded.has_value()) << line;
  return decoded.value_or(SyncReport{});
}

// An array in place of the report fails at the root, so its path is empty. List positions count
// from zero, so the bad agent in the second session is at [1]. A bad value under notes is reported
// as {} without its key.
TEST(SyncReportDecode, AFailureNamesItsKeyPath) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([])", ""},
      {R"({"scanned":"3"})", ".scanned"},
      {R"({"sessions":[{},{"agent":5}]})", ".sessions[1].agent"},
      {R"({"notes":{"acme":"x"}})", ".notes{}"},
  };
  for (const auto& [line, path] : cases) {
    const auto decoded = testing::decodeJson<SyncReport>(line);
    // This must stop the test, because error() may not be called on a result that holds a value.
    ASSERT_FALSE(decoded.has_value()) << line;
    EXPECT_EQ(decoded.error().path, path) << line;
  }
}

// Outside a dry run the summary keeps its zero counts: four parts, none dropped.
TEST(SyncReportDecode, AnEmptyObjectIsAllDefaults) {
  const SyncReport r = report("{}");
  EXPECT_EQ(r, SyncReport{});
  EXPECT_EQ(r.summary(), QString::fromUtf8("0 uploaded \u00B7 0 unchanged \u00B7 0 skipped \u00B7 0 notes written"));
}

// Null counts as a missing key, but one wrong type fails the whole report, even two levels down as
// in cost_usd. The 1.5 shows that a fraction is refused for a whole-number field, not rounded.
TEST(SyncReportDecode, NullsTakeDefaultsAndWrongTypesFailTheReport) {
  EXPECT_EQ(report("{\"dry_run\":null,\"notes\":null,\"sessions\":null}"), SyncReport{});
  const char* undecodable[] = {
      "{\"scanned\":\"3\"}",
      "{\"skipped_no_token\":[{\"sessions\":1}]}",
      "{\"sessions\":[{\"turns\":1.5}]}",
      "{\"notes\":{\"written\":\"1\"}}",
      "{\"sessions\":[{\"totals\":{\"cost_usd\":\"x\"}}]}",
  };
  for (const char* line : undecodable) {
    EXPECT_EQ(CLIOutput::decodeResult<SyncReport>(line).error(), CLIOutputError::decoding()) << line;
  }
}

// The uploaded count of 9 is ignored here: the 2 comes from the two sessions whose status is
// would_upload. The unchanged part is left out as well.
TEST(SyncReportSummary, CountsWouldUploadsInADryRun) {
  const SyncReport r = report(
      "{\"dry_run\":true,\"uploaded\":9,\"skipped\":1,\"notes\":{\"would_write\":2},\"sessions\":[{\"status\":"
      "\"would_upload\"},{\"status\":\"would_upload\"},{\"status\":\"skipped\"}]}");
  EXPECT_EQ(r.summary(), QString::fromUtf8("2 would upload \u00B7 1 skipped \u00B7 2 notes written"));
}

// The note count is written plus would_write, so 1 and 1 give 2, while failed notes add nothing.
// Only a count of one takes the singular.
TEST(SyncReportSummary, NotesWrittenAddsWouldWrite) {
  const struct {
    const char* notes;
    const char* tail;
  } cases[] = {
      {"{\"written\":1}", "1 note written"},
      {"{\"written\":1,\"would_write\":1}", "2 notes written"},
      {"{\"failed\":4}", "0 notes written"},
  };
  for (const auto& c : cases) {
    const SyncReport r = report((std::string("{\"notes\":") + c.notes + "}").c_str());
    EXPECT_TRUE(r.summary().endsWith(QString::fromLatin1(c.tail))) << r.summary().toStdString();
  }
  // A negative count is shown as it came, not clamped to zero.
  EXPECT_TRUE(report("{\"uploaded\":-2}").summary().startsWith(u"-2 uploaded"));
}

// The denied group stands first in the JSON yet comes last in the result, so order follows the
// kind of group. Its denied flag becomes true although the JSON says false, and the missing count
// for team-b reads as 0 sessions.
TEST(SyncReportHeld, ListsNoTokenGroupsBeforeDeniedOnesAndMarksDenied) {
  const SyncReport r = report(
      "{\"skipped_keychain_denied\":[{\"workspace\":\"team-a\",\"sessions\":2,\"denied\":false}],"
      "\"skipped_no_token\":[{\"workspace\":\"team-a\",\"sessions\":1},{\"workspace\":\"team-b\"}]}");
  const auto held = r.held();
  // The size is asserted because the indexing below would otherwise run past the end.
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].message(), u"Sign in to team-a to sync 1 session");
  EXPECT_EQ(held[1].message(), u"Sign in to team-b to sync 0 sessions");
  EXPECT_TRUE(held[2].denied);
  EXPECT_EQ(held[2].message(), u"Velmora could not read the sign-in for team-a from the keyring; 2 sessions held.");
}

// "default" is the program's name for the default workspace, none the user knows: never shown.
TEST(SyncReportHeld, TheDefaultWorkspaceIsNeverNamed) {
  // Both wordings change when the name is dropped: one loses its "to" phrase, the other speaks of
  // "your saved sign-in".
  const SyncReport r = report(
      "{\"skipped_no_token\":[{\"workspace\":\"default\",\"sessions\":300}],"
      "\"skipped_keychain_denied\":[{\"workspace\":\"default\",\"sessions\":1}]}");
  const auto held = r.held();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].message(), u"Sign in to sync 300 sessions");
  EXPECT_EQ(held[1].message(), u"Velmora could not read your saved sign-in from the keyring; 1 session held.");
}

// The project name is the last part of the path, while both "~" and an empty repo give "(home)".
// Tokens add up as 1+2+3+4+5 = 15, reasoning included and cost left out; a session without totals
// has 0. A missing status counts as opted in.
TEST(SyncedSessionValues, ProjectNameOptInAndTokens) {
  const SyncReport r = report(
      "{\"sessions\":[{\"repo\":\"~/code/app\",\"agent\":\"codex\",\"session_id\":\"s1\",\"totals\":{"
      "\"input_tokens\":1,\"output_tokens\":2,\"cache_read_tokens\":3,\"cache_creation_tokens\":4,"
      "\"reasoning_tokens\":5,\"cost_usd\":0.5}},{\"repo\":\"~\",\"status\":\"skipped\"},{\"repo\":\"\"}]}");
  ASSERT_EQ(r.sessions.size(), 3u);
  EXPECT_EQ(r.sessions[0].projectName(), u"app");
  EXPECT_EQ(r.sessions[0].key(), u"codex/s1");
  EXPECT_EQ(r.sessions[0].totalTokens(), 15);
  EXPECT_EQ(r.sessions[0].totals->costUsd, 0.5);
  EXPECT_TRUE(r.sessions[0].isOptedIn());
  EXPECT_EQ(r.sessions[1].projectName(), u"(home)");
  EXPECT_FALSE(r.sessions[1].isOptedIn());
  EXPECT_EQ(r.sessions[2].projectName(), u"(home)");
  EXPECT_EQ(r.sessions[2].totalTokens(), 0);
}

TEST(SyncedSessionValues, DatesParseWithAndWithoutFractions) {
  SyncedSession s;
  s.startedAt = QStringLiteral("2026-03-01T10:00:00.250Z");
  s.endedAt = QStringLiteral("2026-03-01T10:05:00Z");
  ASSERT_TRUE(s.startedDate());
  ASSERT_TRUE(s.endedDate());
  // Five minutes are 300000 ms, less the 250 ms fraction of the start.
  EXPECT_EQ(s.startedDate()->msecsTo(*s.endedDate()), 299'750);
  // A date without a time is not accepted.
  s.startedAt = QStringLiteral("2026-03-01");
  EXPECT_EQ(s.startedDate(), std::nullopt);
}

TEST(SyncedSessionValues, ReadsEveryMemberItNames) {
  const SyncReport r = report(
      "{\"sessions\":[{\"agent\":\"claude_code\",\"models\":[\"m\"],\"turns\":3,\"tool_calls\":4,\"truncated\":true,"
      "\"id\":\"src_1\",\"branch\":\"main\",\"file\":\"/f.jsonl\",\"workspace\":\"default\",\"note\":{\"slug\":\"s\","
      "\"status\":\"written\"}}],\"skipped_unroutable\":2,\"scanned\":5,\"redacted\":1}");
  // The reference points into r, which must outlive it; at() throws on an empty list.
  const SyncedSession& s = r.sessions.at(0);
  EXPECT_EQ(s.models, std::vector<QString>{QStringLiteral("m")});
  EXPECT_EQ(s.turns, 3);
  EXPECT_EQ(s.toolCalls, 4);
  EXPECT_TRUE(s.truncated);
  EXPECT_EQ(s.id, QStringLiteral("src_1"));
  EXPECT_EQ(s.note->slug, QStringLiteral("s"));
  EXPECT_EQ(s.note->url, std::nullopt);
  EXPECT_EQ(r.skippedUnroutable, 2);
  EXPECT_EQ(r.scanned, 5);
  EXPECT_EQ(r.redacted, 1);
}

}  // namespace
}  // namespace velmora::kit::cli
