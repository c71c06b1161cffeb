/*
 * Builds reports from hand-made rows and compares their JSON and text with what is expected. row
 * makes an ordinary session that the tests change field by field, input adds fixed counters and
 * held entries, and fixture loads the golden files. The tests cover a real run with mixed
 * outcomes, a dry run and a run without rows.
 */
#include "logs/sync/report.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/write.hpp"

namespace velmora::logs {
namespace {

using route::Destination;

// Leaves created, held_reason and failure alone, so the caller sets what makes the row uploaded,
// held or failed. Only an opted-in row gets a note, pending until a test gives it another outcome.
SessionRow row(std::string id, std::string repo, Destination destination, bool opted_in = true) {
  SessionRow r;
  r.record = SessionRecord::make(kClaudeCodeAgent);
  r.record.session_id = std::move(id);
  r.record.repo = std::move(repo);
  r.record.models = {"opus"};
  r.record.started_at = "2025-03-04T05:06:07Z";
  // In order: 100 in, 20 out, 3000 cache read and 40 cache write, with the cost of 0.5 last.
  r.record.totals = {100, 20, 3000, 40, 0, 0.5};
  r.file = "/h/.claude/projects/p/" + r.record.session_id + ".jsonl";
  r.opted_in = opted_in;
  r.destination = std::move(destination);
  r.turn_count = 4;
  r.tool_call_count = 2;
  if (opted_in) r.note = note::Planned{"agent-log-claude-code-" + r.record.session_id, "t", "app", note::Pending{}};
  return r;
}

// One row of every kind a real run can produce.
std::vector<SessionRow> mixed_rows() {
  std::vector<SessionRow> rows;
  // Eight characters is the longest id shown whole; the nine of the next row are cut.
  auto uploaded = row("aaaaaaaa", "~/work/app", Destination::default_workspace());
  uploaded.created = true;
  uploaded.source_id = "src_1";
  uploaded.redactions = 1;
  uploaded.note->outcome = note::Written{"n1", "https://brain/n1"};
  rows.push_back(std::move(uploaded));

  auto unchanged = row("bbbbbbbbb", "~/work/app", Destination::named("Acme"));
  unchanged.source_id = "src_2";
  unchanged.note->outcome = note::Unchanged{"n2", "https://brain/n2"};
  // Without models and cost the line falls back to "model not recorded" and "no cost reported".
  unchanged.record.models.clear();
  unchanged.record.totals.cost_usd.reset();
  unchanged.record.branch = "main";
  rows.push_back(std::move(unchanged));

  auto no_token = row("cc", "/w/tool", Destination::named("zeta"));
  no_token.held_reason = std::string(kSkippedNoToken);
  rows.push_back(std::move(no_token));

  auto mismatch = row("dd", "/w/tool", Destination::default_workspace());
  mismatch.held_reason = std::string(kSkippedDefaultMismatch);
  mismatch.note.reset();
  rows.push_back(std::move(mismatch));

  auto failed = row("ee", "/w/tool", Destination::default_workspace());
  failed.failure = "the API answered HTTP 500";
  rows.push_back(std::move(failed));

  auto skipped = row("ff", "/elsewhere/x", Destination::default_workspace(), false);
  // Redactions are added whatever the status, so these 2 join the 1 of the uploaded row.
  skipped.redactions = 2;
  rows.push_back(std::move(skipped));

  rows.push_back(row("gg", "/w/a", Destination::mixed()));
  rows.push_back(row("hh", "/w/b", Destination::unroutable("no git remote")));

  auto note_failed = row("ii", "/w/tool", Destination::named("Acme"));
  note_failed.created = true;
  note_failed.source_id = "src_3";
  // The escape character gives the cleaning of note errors something to do.
  note_failed.note->outcome = note::Failed{"bad\x1b[31m note"};
  rows.push_back(std::move(note_failed));
  return rows;
}

// Agrees with the two held rows of mixed_rows. build_report does not compare the two, so a change
// to those rows has to be repeated here.
const std::vector<Held> kHeld = {{"default", std::string(kSkippedDefaultMismatch), 1},
                                 {"zeta", std::string(kSkippedNoToken), 1}};

// The counters are 1 unreadable, 2 unparsed, 3 unchanged and 4 waiting. The result only views
// rows, which must outlive it.
ReportInput input(const std::vector<SessionRow>& rows, bool dry_run) {
  return ReportInput{rows, Counters{1, 2, 3, 4}, dry_run, "/h/.claude/projects", "/h/.codex/sessions", kHeld};
}

// Binary mode keeps the bytes as stored, for an exact comparison. A file that cannot be opened
// gives an empty string, and the test fails on that.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELMORA_TEST_FIXTURES) + "/sync/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SyncReport, MixedRunMatchesTheGoldenJsonAndText) {
  const auto rows = mixed_rows();
  const auto built = build_report(input(rows, false));
  // Parsing the fixture and printing it compactly makes its layout irrelevant; the text below must
  // match byte for byte.
  EXPECT_EQ(json::compact(built.json), json::compact(nlohmann::json::parse(fixture("report_mixed.json"))));
  EXPECT_EQ(built.text, fixture("report_mixed.txt"));
}

TEST(SyncReport, DryRunWouldUploadAndListsProjects) {
  std::vector<SessionRow> rows;
  rows.push_back(row("a", "/w/app", Destination::default_workspace()));
  rows.push_back(row("b", "/w/app", Destination::named("Acme")));
  // "~" yields no project, so this row is listed under "(none)".
  rows.push_back(row("c", "~", Destination::named("Acme")));
  rows.back().note.reset();
  const auto built = build_report(ReportInput{rows, Counters{}, true, "/c", "/x", {}});
  EXPECT_EQ(json::compact(built.json["notes"]), R"({"no_repo":1,"would_write":2})");
  EXPECT_EQ(built.json["uploaded"], 0);
  // The number that would be uploaded appears in the text only, not as a key of the JSON.
  EXPECT_FALSE(built.json.contains("would_upload"));
  EXPECT_EQ(built.json["sessions"][0]["status"], "would_upload");
  EXPECT_FALSE(built.json["sessions"][0].contains("reason"));
  const std::string line = " \u00b7 /w/app \u00b7 opus \u00b7 4 turn(s), 2 tool call(s) \u00b7 in 100, out 20, cache 3000 read / 40 "
                           "write \u00b7 $0.5000 \u00b7 would upload\n";
  // "Acme" comes before "default" because the map orders by byte value, capitals first.
  EXPECT_EQ(built.text, "  claude_code a" + line + "  claude_code b" + line +
                            "  claude_code c \u00b7 ~ \u00b7 opus \u00b7 4 turn(s), 2 tool call(s) \u00b7 in 100, out 20, cache 3000 "
                            "read / 40 write \u00b7 $0.5000 \u00b7 would upload\n"
                            "3 would upload, 0 skipped: repo not opted in.\n"
                            "Notes (searchable with --project <repo>): 1 no repo, 2 would write.\n"
                            "  Acme / (none): 1 session(s)\n  Acme / app: 1 session(s)\n  default / app: 1 session(s)\n"
                            "Dry run: nothing was sent.\n");

  const auto with_hits = build_report(ReportInput{rows, Counters{0, 0, 5, 0}, true, "/c", "/x", {}});
  EXPECT_NE(with_hits.text.find("3 would upload, 5 already in the ledger, 0 skipped"), std::string::npos);
}

TEST(SyncReport, NoRowsPrintsOnlyTheEmptyLineButJsonKeepsCounters) {
  const auto built = build_report(ReportInput{{}, Counters{1, 2, 3, 4}, false, "/h/.claude/projects", "/h/.codex/sessions", kHeld});
  EXPECT_EQ(built.text, "No agent sessions under /h/.claude/projects or /h/.codex/sessions.\n");
  // 3 unchanged and 4 waiting; unreadable and unparsed files are not part of it.
  EXPECT_EQ(built.json["scanned"], 7);
  EXPECT_EQ(built.json["sessions"], nlohmann::json::array());
  EXPECT_EQ(built.json["unchanged"], 3);
  EXPECT_EQ(built.json["unreadable"], 1);
  EXPECT_EQ(built.json["unparsed"], 2);
  EXPECT_EQ(json::compact(built.json["skipped_max_sessions"]), R"([{"sessions":4,"workspace":null}])");
  // The set of keys does not depend on there being rows, so adding or dropping a key changes this
  // number.
  EXPECT_EQ(built.json.size(), 19u);
}

}  // namespace
}  // namespace velmora::logs
