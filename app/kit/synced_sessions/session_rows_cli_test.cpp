// The rows and summaries of the recent-sessions page from the real program's sync
// reports, on the project's copies of real transcripts in a fixture home.
#include "kit/api/testing/printers.hpp"
#include "kit/cli/cli_output.hpp"
#include "kit/cli/cli_runner.hpp"
#include "kit/cli_records/sync_report.hpp"
#include "kit/synced_sessions/repo_name.hpp"
#include "kit/synced_sessions/repo_summary.hpp"
#include "kit/synced_sessions/session_row.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <atomic>

#include "support/fake_service.hpp"

namespace velmora::kit::sessions {
namespace {

using velmora::testing::Recorded;
using velmora::testing::Reply;

const QString kTranscripts = QStringLiteral(VELMORA_TEST_FIXTURES "/transcripts/");

// Each test starts with its own home: one repository, one transcript per agent moved into it, and
// a local service that accepts sources and notes. velmora() runs the program there, sync() decodes
// the report it prints, and rows() joins that report with a ledger and the files on disk.
class SessionRowsFromTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // Making the .git folder also creates work/app itself, so the repository exists before the
    // program is told to allow it. rows() looks for git entries through RepoName::hasGitEntry.
    QDir().mkpath(repo_ + u"/.git"_qs);
    // The real transcripts, moved into this home's repository.
    place(u"claude-code-2.0.29-session.jsonl"_qs, u"/Users/jnarowski/Dev/sourceborn/src/agent-workflows-monorepo-v2"_qs,
          home_.filePath(u".claude/projects/-work-app/06381696-0074-49f8-863e-6ad4fac507f9.jsonl"_qs));
    place(u"codex-0.40.0-rollout.jsonl"_qs, u"/Users/jnarowski/Dev/spectora/src/spectora-labs-monorepo-v2"_qs,
          home_.filePath(u".codex/sessions/2025/09/25/rollout-2025-09-25T15-12-14-019982b8-3422-79e0-8b3b-05abaf4f3c3e.jsonl"_qs));
    // Every request gets a new number, so the sources of one test have distinct ids: src_1, then
    // src_2.
    service_.on("POST", "/v1/pages/sources", [this](const Recorded&) {
      return Reply::json(200, R"({"id":"src_)" + std::to_string(++sources_) + R"(","created":true})");
    });
    // One number goes into both the id and the address, so the first note is note_1 at /n/1.
    service_.on("POST", "/v1/notes", [this](const Recorded&) {
      const std::string n = std::to_string(++notes_);
      return Reply::json(200, R"({"id":"note_)" + n + R"(","url":"https://brain.example/n/)" + n + R"(","unchanged":false})");
    });
    // Opts the repository in for every test; the program runs against the replies registered
    // above. A failure here is fatal in SetUp, so the test body does not run.
    ASSERT_EQ(velmora({u"logs"_qs, u"allow"_qs, repo_}).status, 0);
  }

  // Copies a transcript into the home with its recorded working directory changed to repo_.
  // Without the change the sessions would name a folder that belongs to another machine.
  void place(const QString& name, const QString& cwd, const QString& to) {
    QFile from(kTranscripts + name);
    ASSERT_TRUE(from.open(QIODevice::ReadOnly));
    QDir().mkpath(QFileInfo(to).path());
    QFile file(to);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The replacement works on the raw UTF-8 bytes and changes every occurrence of the path,
    // wherever it stands in a line. The file closes at the end of the function, so its content is
    // written out before the program starts.
    file.write(from.readAll().replace(cwd.toUtf8(), repo_.toUtf8()));
  }

  cli::CLIResult velmora(QStringList arguments) {
    // Prepended in reverse: the address first, then its flag, which leaves "--api-url <address>"
    // ahead of the command.
    arguments.prepend(QString::fromStdString(service_.url()));
    arguments.prepend(u"--api-url"_qs);
    // HOME is the temporary directory, so the program meets the placed transcripts and not those
    // of the person running the tests.
    const cli::Environment environment{{u"HOME"_qs, home_.path()},
                                  {u"PATH"_qs, u"/usr/bin:/bin"_qs},
                                  {u"VELMORA_NO_KEYCHAIN"_qs, u"1"_qs},
                                  {u"VELMORA_TOKEN"_qs, u"tok"_qs}};
    // Blocks the test until the coroutine ends, while the event loop keeps running.
    auto result = QCoro::waitFor(
        cli::CLIRunner::run(QStringLiteral(VELMORA_BIN), arguments, environment, std::make_shared<cli::CLIProcess>()));
    EXPECT_TRUE(result);
    return result.value_or(cli::CLIResult{});
  }

  // Uses EXPECT rather than ASSERT because a fatal assertion cannot return from a function with a
  // result. A failed run or an undecodable report marks the test failed and yields an empty
  // report, which the size checks in the tests then stop on.
  cli::SyncReport sync(QStringList options) {
    const cli::CLIResult result = velmora(QStringList{u"--json"_qs, u"logs"_qs, u"sync"_qs} + options);
    EXPECT_EQ(result.status, 0) << result.standardError.toStdString();
    const auto report = cli::CLIOutput::decodeResult<cli::SyncReport>(result.standardOutput);
    EXPECT_TRUE(report) << result.standardOutput.toStdString();
    return report.value_or(cli::SyncReport{});
  }

  // Scans the session folders anew on each call. The ledger is the caller's choice: an empty one
  // shows what the report alone gives, a recorded one what the page shows after a sync.
  std::vector<SessionRow> rows(const cli::SyncReport& report, const SessionLedger& ledger) {
    const auto index = SessionFileIndex::scan(home_.filePath(u".claude/projects"_qs), home_.filePath(u".codex/sessions"_qs));
    return SessionRow::rows(
        report, ledger, index, [](const QString& path) { return SessionFileMeta::read(path, 65536, 65536); }, home_.path(),
        RepoName::hasGitEntry, {});
  }

  QTemporaryDir home_;
  // Initialised from home_, so it must stay declared after it.
  QString repo_ = home_.filePath(u"work/app"_qs);
  velmora::testing::FakeService service_;
  std::atomic<int> sources_{0};
  std::atomic<int> notes_{0};
};

TEST_F(SessionRowsFromTheProgram, ADryRunGivesPendingRowsAndOneSummary) {
  const cli::SyncReport report = sync({u"--dry-run"_qs});
  ASSERT_EQ(report.sessions.size(), 2u);
  const auto table = rows(report, SessionLedger{});
  ASSERT_EQ(table.size(), 2u);
  for (const SessionRow& row : table) {
    EXPECT_TRUE(row.file && QFileInfo(*row.file).isFile()) << row.id().toStdString();
    EXPECT_TRUE(row.lastActivity) << row.id().toStdString();
    EXPECT_EQ(row.repoName, u"app");
    EXPECT_EQ(row.statusLabel(), u"Pending");
  }
  // Rows come newest first, and a row without a time may only stand last.
  EXPECT_TRUE(!table[1].lastActivity || *table[0].lastActivity >= *table[1].lastActivity);

  // Both transcripts were moved into the same repository, so two sessions fold into one summary.
  const auto summaries = RepoSummary::summarise(report.sessions, {repo_}, home_.path());
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].path, repo_);
  EXPECT_EQ(summaries[0].sessions, 2);
  EXPECT_TRUE(summaries[0].optedIn);
  // A dry run must not create sources, although the repository is allowed.
  EXPECT_TRUE(service_.requests("POST", "/v1/pages/sources").empty());
}

TEST_F(SessionRowsFromTheProgram, ARealSyncRecordedInTheLedgerShowsSyncedRowsWithTheirNotes) {
  const cli::SyncReport report = sync({});
  ASSERT_EQ(report.sessions.size(), 2u);
  SessionLedger ledger;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The ledger has to take in the report before the rows are built; with an empty one the same
  // call could not know the notes.
  ledger.record(report, now);

  const auto table = rows(report, ledger);
  ASSERT_EQ(table.size(), 2u);
  for (const SessionRow& row : table) {
    EXPECT_EQ(row.statusLabel(), u"Synced") << row.id().toStdString();
    ASSERT_TRUE(row.ledger);
    ASSERT_TRUE(row.ledger->noteSlug) << row.id().toStdString();
    // The link is made from the base address and the note's slug, and differs from the /n/ address
    // that the service replied with.
    EXPECT_EQ(row.webURL(QUrl(u"https://brain.example"_qs)),
              QUrl(u"https://brain.example/wiki.html?slug="_qs + *row.ledger->noteSlug));
  }
}

}  // namespace
}  // namespace velmora::kit::sessions
