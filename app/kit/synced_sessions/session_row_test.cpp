#include "kit/api/testing/printers.hpp"
#include "kit/synced_sessions/session_row.hpp"
#include "kit/synced_sessions/testing/iso_time.hpp"

#include <QStringList>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace velmora::kit::sessions {
namespace {

// File, end time and branch stay unset, so a row made from this has gaps that metadata can fill
// once a file is known.
cli::SyncedSession syncedRow(const char* agent, const char* id, const char* status = "uploaded") {
  cli::SyncedSession s;
  s.agent = QString::fromLatin1(agent);
  s.sessionId = QString::fromLatin1(id);
  s.status = QString::fromLatin1(status);
  s.repo = u"/Users/me/code/app"_qs;
  return s;
}

// A test fills the inputs, calls rows() and then reads the two logs. The logs add up over repeated
// calls on one fixture.
struct Fixture {
  cli::SyncReport report;
  SessionLedger ledger;
  SessionFileIndex index;
  std::map<QString, QString> errors;
  QStringList metaReads;
  int rootTests = 0;

  std::vector<SessionRow> rows() {
    return SessionRow::rows(
        report, ledger, index,
        [&](const QString& path) {
          metaReads << path;
          // The same date and branch for every path, so a row showing them must have got them from
          // metadata.
          return SessionFileMeta{isoTime("2026-03-03T00:00:00Z"), u"meta-branch"_qs};
        },
        u"/Users/me"_qs,
        [&](const QString& folder) {
          ++rootTests;
          // A single folder counts as a repository root; paths below it have to be walked upwards
          // to reach it.
          return folder == u"/Users/me/code/app";
        },
        errors);
  }
};

TEST(SessionRows, FilesFromTheReportThenTheIndex) {
  Fixture f;
  cli::SyncedSession withFile = syncedRow("claude_code", "a");
  withFile.file = u"/report/a.jsonl"_qs;
  // Session "a" is in the index too, under another path that has an error attached. The report's
  // own path must win, and that error must then stay off the row.
  f.index.setPath(u"/index/a.jsonl"_qs, u"claude_code/a"_qs);
  f.index.setPath(u"/index/b.jsonl"_qs, u"claude_code/b"_qs);
  f.report.sessions = {withFile, syncedRow("claude_code", "b"), syncedRow("claude_code", "c")};
  f.errors = {{u"/index/b.jsonl"_qs, u"boom"_qs}, {u"/index/a.jsonl"_qs, u"not this one"_qs}};
  const auto rows = f.rows();
  ASSERT_EQ(rows.size(), 3u);
  // Looked up by id, so this test does not depend on the sort order.
  std::map<QString, SessionRow> byId;
  for (const auto& row : rows) byId.emplace(row.id(), row);
  EXPECT_EQ(byId.at(u"claude_code/a"_qs).file, u"/report/a.jsonl"_qs);
  EXPECT_EQ(byId.at(u"claude_code/a"_qs).error, std::nullopt);
  EXPECT_EQ(byId.at(u"claude_code/b"_qs).file, u"/index/b.jsonl"_qs);
  EXPECT_EQ(byId.at(u"claude_code/b"_qs).statusLabel(), u"Error");
  EXPECT_EQ(byId.at(u"claude_code/c"_qs).file, std::nullopt);
  EXPECT_EQ(byId.at(u"claude_code/c"_qs).lastActivity, std::nullopt);
  EXPECT_EQ(byId.at(u"claude_code/c"_qs).statusLabel(), u"Pending");
  // Reads follow the report's order. Session "c" has no file in either source, so it causes no
  // read and stays without a date.
  EXPECT_EQ(f.metaReads, (QStringList{u"/report/a.jsonl"_qs, u"/index/b.jsonl"_qs}));
}

TEST(SessionRows, MetadataOnlyWhenTheReportLeavesAGap) {
  Fixture f;
  cli::SyncedSession complete = syncedRow("claude_code", "a");
  complete.file = u"/a"_qs;
  complete.endedAt = u"2026-01-02T03:04:05.678Z"_qs;
  // An empty branch still counts as given, so this session has no gap and its file must not be
  // read.
  complete.branch = u""_qs;
  cli::SyncedSession branchOnly = syncedRow("claude_code", "b");
  branchOnly.file = u"/b"_qs;
  branchOnly.branch = u"report-branch"_qs;
  cli::SyncedSession badDate = syncedRow("claude_code", "c");
  badDate.file = u"/c"_qs;
  // The text is present but is no date. That does not count as a gap, so the activity date stays
  // absent and the row sorts last.
  badDate.endedAt = u"yesterday"_qs;
  badDate.branch = u"x"_qs;
  f.report.sessions = {complete, branchOnly, badDate};
  const auto rows = f.rows();
  EXPECT_EQ(f.metaReads, QStringList{u"/b"_qs});
  EXPECT_EQ(rows[0].id(), u"claude_code/b");
  EXPECT_EQ(rows[0].lastActivity, isoTime("2026-03-03T00:00:00Z"));
  // The file was read for the missing end time, but the report's branch still wins over
  // "meta-branch".
  EXPECT_EQ(rows[0].branch, u"report-branch"_qs);
  EXPECT_EQ(rows[1].lastActivity, isoTime("2026-01-02T03:04:05.678Z"));
  EXPECT_EQ(rows[1].branch, u""_qs);
  EXPECT_EQ(rows[2].lastActivity, std::nullopt);
}

TEST(SessionRows, StatusPrecedence) {
  const SessionLedger::Entry entry{isoTime("2026-01-01T00:00:00Z"), std::nullopt, std::nullopt, std::nullopt};
  // The first case has an error and a ledger entry yet must read as not opted in; each later case
  // removes one reason, down to a row with nothing to show but "Pending".
  const struct {
    const char* status;
    bool error;
    bool ledger;
    SessionRow::SyncStatus expected;
    const char* label;
  } cases[] = {
      {"skipped", true, true, SessionRow::NotOptedIn{}, "Not opted in"},
      {"uploaded", true, true, SessionRow::Failed{u"boom"_qs}, "Error"},
      {"unchanged", false, true, SessionRow::Synced{entry.syncedAt}, "Synced"},
      {"uploaded", false, false, SessionRow::Pending{}, "Pending"},
  };
  for (const auto& c : cases) {
    const SessionRow row = SessionRow::make(syncedRow("codex", "x", c.status), c.ledger ? std::optional(entry) : std::nullopt,
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            c.error ? std::optional(u"boom"_qs) : std::nullopt);
    EXPECT_EQ(row.status(), c.expected) << c.status;
    EXPECT_EQ(row.statusLabel(), QString::fromLatin1(c.label)) << c.status;
  }
}

TEST(SessionRows, LedgerKeysIncludeTheWorkspace) {
  Fixture f;
  SessionLedger::Entry entry{isoTime("2026-01-01T00:00:00Z"), std::nullopt, std::nullopt, std::nullopt};
  cli::SyncReport real;
  real.sessions = {syncedRow("claude_code", "a", "uploaded")};
  // Recorded without a workspace, so the entry's key is "claude_code/a".
  f.ledger.record(real, isoTime("2026-01-01T00:00:00Z"));
  cli::SyncedSession team = syncedRow("claude_code", "a");
  team.workspace = u"team-a"_qs;
  f.report.sessions = {team};
  // The row asks for "claude_code/a@team-a", which is not in the ledger. With "default" below, the
  // key drops its workspace part and the entry is found.
  EXPECT_EQ(f.rows()[0].statusLabel(), u"Pending");
  f.report.sessions[0].workspace = u"default"_qs;
  EXPECT_EQ(f.rows()[0].statusLabel(), u"Synced");
}

TEST(SessionRows, SortedNewestFirstThenById) {
  Fixture f;
  const auto ended = [](const char* agent, const char* id, std::optional<const char*> end) {
    cli::SyncedSession s = syncedRow(agent, id);
    s.branch = u"b"_qs;
    if (end) s.endedAt = QString::fromLatin1(*end);
    return s;
  };
  f.report.sessions = {ended("codex", "z", std::nullopt), ended("codex", "a", "2026-01-01T00:00:00Z"),
                       ended("claude_code", "b", "2026-01-01T00:00:00Z"), ended("codex", "n", "2026-02-01T00:00:00Z"),
                       ended("claude_code", "y", std::nullopt)};
  QStringList ids;
  for (const auto& row : f.rows()) ids << row.id();
  // "claude_code/b" precedes "codex/a" at the same instant because the agent comes first in the
  // id. The two sessions without an end time come last, also by id and against their order in the
  // report.
  EXPECT_EQ(ids, (QStringList{u"codex/n"_qs, u"claude_code/b"_qs, u"codex/a"_qs, u"claude_code/y"_qs, u"codex/z"_qs}));
}

TEST(SessionRows, OneRepositoryWalkPerRepoText) {
  Fixture f;
  cli::SyncedSession a = syncedRow("codex", "a");
  // "~" stands for the fixture's home, so the walk can arrive at /Users/me/code/app. Both sessions
  // use the same text, and without sharing the name there would be four folder tests instead of
  // two.
  a.repo = u"~/code/app/pkg"_qs;
  cli::SyncedSession b = syncedRow("codex", "b");
  b.repo = u"~/code/app/pkg"_qs;
  f.report.sessions = {a, b};
  const auto rows = f.rows();
  EXPECT_EQ(rows[0].repoName, u"app");
  EXPECT_EQ(rows[1].repoName, u"app");
  EXPECT_EQ(f.rootTests, 2);  // pkg, then app, once
}

TEST(SessionRows, WebURL) {
  const QUrl base(u"https://brain.example"_qs);
  // The flag and the ledger slug are separate because an entry without a slug behaves differently
  // from no entry at all.
  const auto url = [&](std::optional<const char*> ledgerSlug, bool ledger, std::optional<const char*> noteSlug, const char* repo) {
    cli::SyncedSession s = syncedRow("codex", "a");
    s.repo = QString::fromUtf8(repo);
    if (noteSlug) s.note = cli::SyncedSession::Note{QString::fromLatin1(*noteSlug), {}, {}, {}, {}};
    std::optional<SessionLedger::Entry> entry;
    if (ledger) entry = SessionLedger::Entry{isoTime("2026-01-01T00:00:00Z"), {}, ledgerSlug ? std::optional(QString::fromLatin1(*ledgerSlug)) : std::nullopt, {}};
    return SessionRow::make(s, entry, {}, {}, {}, {}, {}).webURL(base).toString(QUrl::FullyEncoded);
  };
  // The ledger's slug wins over the note's. An entry without a slug borrows the note's, and with
  // no entry the note's slug is ignored in favour of the project view.
  EXPECT_EQ(url("notes-abc", true, "notes-other", "/r/app"), u"https://brain.example/wiki.html?slug=notes-abc");
  EXPECT_EQ(url(std::nullopt, true, "notes-xyz", "/r/app"), u"https://brain.example/wiki.html?slug=notes-xyz");
  EXPECT_EQ(url(std::nullopt, false, "notes-xyz", "/r/app"), u"https://brain.example/wiki.html?view=sessions&project=app");
  EXPECT_EQ(url(std::nullopt, true, std::nullopt, "/r/a&b c"), u"https://brain.example/wiki.html?view=sessions&project=a%26b%20c");
  const QString home = url(std::nullopt, false, std::nullopt, "~");
  // Compared after decoding, so the test does not depend on whether the parentheses are
  // percent-encoded.
  EXPECT_EQ(QUrlQuery(QUrl(home)).queryItemValue(u"project"_qs, QUrl::FullyDecoded), u"(home)");
  // A base address with its own folder must keep it, without a doubled slash.
  EXPECT_EQ(SessionRow::make(syncedRow("codex", "a"), {}, {}, {}, {}, {}, {}).webURL(QUrl(u"https://b.example/app/"_qs)).path(),
            u"/app/wiki.html");
}

}  // namespace
}  // namespace velmora::kit::sessions
