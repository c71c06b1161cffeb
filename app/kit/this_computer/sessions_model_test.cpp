// The recent-sessions model over the sync controller: the real program in a home holding
// real transcripts, and a scripted one where the real program cannot show the case.
#include "kit/this_computer/sessions_model.hpp"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/cli/cli_runner.hpp"
#include "kit/sync_control/testing/bar_fixture.hpp"

namespace velmora::kit::testing {
namespace {

using this_computer::SessionsModel;

// One session of a dry-run report.
QByteArray sessionsReportLine(const QStringList& sessionObjects) {
  // The objects are joined as they are, so an empty list gives a valid report with no sessions.
  return "{\"dry_run\":true,\"sessions\":[" + sessionObjects.join(u',').toUtf8() + "]}\n";
}

// The last digit of the id becomes the day the session ended: s2 ends on 2026-01-02 and so is
// newer than s1. Any other last character, or a zero, gives day 1. The id must not be empty, and
// values go into the JSON unescaped, so they must hold no quotes.
QString sessionObject(const QString& id, const QString& status, const QString& file = {}) {
  QString object = QStringLiteral(R"({"agent":"claude_code","session_id":"%1","repo":"/src/app","status":"%2",)"
                                  R"("ended_at":"2026-01-0%3T10:00:00Z")")
                       .arg(id, status)
                       .arg(id.back().digitValue() > 0 ? id.back().digitValue() : 1);
  // The key is left out altogether without a file, which gives a row that has no transcript to
  // show or sync.
  if (!file.isEmpty()) object += QStringLiteral(R"(,"file":"%1")").arg(file);
  return object + u'}';
}

// The record has no turns; the redacted count is the mark by which a test tells one answer from
// another.
QByteArray showLine(int redacted) {
  return QStringLiteral(R"({"file":"/x.jsonl","opted_in":true,"redacted":%1,"record":{"agent":"claude_code","turns":[]}})")
             .arg(redacted)
             .toUtf8() +
         "\n";
}

// Drives the model against a scripted program. A test first scripts the answers, then calls
// sessions() to build the model and follow() to count finished loads, and only then reloads. Calls
// are recorded by the script, so tests can check what was run as well as what was shown.
class SessionsModelScripted : public BarFixture {
 protected:
  SessionsModel& sessions(bool selectFirst = false) {
    // Comes first because the sessions model is given a reference to the fixture's controller,
    // which is dereferenced on the next line.
    make();
    sessions_ = std::make_unique<SessionsModel>(*model, events, opener, this_computer::SessionsOptions{home(), selectFirst});
    // Watches the filtered rows throughout the test and logs a warning when their signals and
    // contents break the rules of Qt item models.
    tester_ = std::make_unique<QAbstractItemModelTester>(sessions_->filteredRows(),
                                                         QAbstractItemModelTester::FailureReportingMode::Warning);
    return *sessions_;
  }
  // The count is a total since follow(), not since the last call, so a test's second load is
  // awaited with loaded(2). Without follow() it returns false at once.
  bool loaded(int count = 1) {
    QSignalSpy* spy = loads_.get();
    if (!spy) return false;
    return QTest::qWaitFor([&] { return ended_ >= count; }, 20'000);
  }
  void follow() {
    loads_ = std::make_unique<QSignalSpy>(sessions_.get(), &SessionsModel::loadChanged);
    QObject::connect(sessions_.get(), &SessionsModel::loadChanged, sessions_.get(), [this] {
      // Loaded and Failed both count as an end, so a test that awaits a load must check separately
      // how it went.
      if (sessions_->loadKind() != SessionsModel::LoadKind::Loading) ++ended_;
    });
  }
  // Counts every recorded sync call, so an actual upload would be included along with the dry
  // runs.
  int dryRuns() const { return static_cast<int>(velmora.calls(u"sync"_qs).size()); }

  std::unique_ptr<SessionsModel> sessions_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
  std::unique_ptr<QSignalSpy> loads_;
  int ended_ = 0;
};

TEST_F(SessionsModelScripted, FailedLoadsSayWhyAndKeepTheLastRows) {
  struct Case {
    const char* name;
    FakeVelmora::Answer answer;
    QString text;
  };
  // The second case shows how an error is cleaned up: the blank line, the indent, the "error:"
  // prefix and the following line go, and the token's value is masked.
  const Case cases[] = {
      {"status 3, nothing said", {"", "", 3}, u"velmora exited with status 3"_qs},
      {"an error line", {"", "\n  error: no transcripts token=abc123\nmore\n", 1}, u"no transcripts token=\u2022\u2022\u2022"_qs},
      {"output that is no result", {"garbage\n", "", 0}, SessionsModel::unreadable},
      {"a result of the wrong shape", {"{\"sessions\":7}\n", "", 0}, SessionsModel::unreadable},
  };
  // The first load must succeed, as the failures after it are checked against its row and its
  // time.
  velmora.answer(u"sync"_qs, {sessionsReportLine({sessionObject(u"s1"_qs, u"would_upload"_qs)}), "", 0}, 1);
  SessionsModel& model = sessions();
  follow();
  model.reload();
  ASSERT_TRUE(loaded());
  ASSERT_EQ(model.totalCount(), 1);
  const QDateTime firstLoad = model.loadedAt();

  // One number serves twice: it picks which call gets the scripted answer and says how many loads
  // must have ended. Call 1 was the good load, so the failures start at 2.
  int call = 2;
  for (const Case& c : cases) {
    velmora.answer(u"sync"_qs, c.answer, call);
    model.reload();
    ASSERT_TRUE(loaded(call)) << c.name;
    EXPECT_EQ(model.loadKind(), SessionsModel::LoadKind::Failed) << c.name;
    EXPECT_EQ(model.loadError(), c.text) << c.name;
    EXPECT_EQ(model.totalCount(), 1) << c.name;
    // An unchanged time shows that the rows on display are still those of the first load.
    EXPECT_EQ(model.loadedAt(), firstLoad) << c.name;
    ++call;
  }
  EXPECT_EQ(velmora.calls(u"sync"_qs).first(), u"--json|logs|sync|--dry-run|"_qs);
}

TEST_F(SessionsModelScripted, RequestsDuringALoadGiveOneMoreDryRun) {
  velmora.answer(u"sync"_qs, {sessionsReportLine({}), "", 0});
  SessionsModel& model = sessions();
  follow();
  // Holding the program keeps the first load unfinished, so the three requests below arrive while
  // it is under way.
  velmora.hold(u"sync"_qs);
  model.reload();
  // Waits until the program has really been called, so that the requests cannot be mistaken for
  // the first one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dryRuns() == 1; }, 20'000));
  model.reload();
  emit events.synced();
  emit events.projectsChanged();
  // The announcements are delivered through the event queue; the loop has to run here, or they
  // would be handled only after the release.
  QTest::qWait(50);
  velmora.release(u"sync"_qs);
  ASSERT_TRUE(loaded(2));
  // Leaves time for a surplus third run to appear before the count is checked.
  QTest::qWait(200);
  EXPECT_EQ(dryRuns(), 2);
  EXPECT_EQ(model.loadKind(), SessionsModel::LoadKind::Loaded);
}

TEST_F(SessionsModelScripted, AnnouncementsReloadOnlyOnceAPageHasLoaded) {
  velmora.answer(u"sync"_qs, {sessionsReportLine({}), "", 0});
  SessionsModel& model = sessions();
  follow();
  emit events.synced();
  emit events.projectsChanged();
  // Nothing is expected to happen, so there is no event to await and a fixed pause has to do.
  QTest::qWait(100);
  EXPECT_EQ(dryRuns(), 0);
  EXPECT_EQ(model.loadKind(), SessionsModel::LoadKind::Idle);

  model.reload();
  ASSERT_TRUE(loaded(1));
  // Each announcement is awaited before the next is made, as two during one load would be folded
  // into a single further run.
  emit events.synced();
  ASSERT_TRUE(loaded(2));
  emit events.projectsChanged();
  ASSERT_TRUE(loaded(3));
  EXPECT_EQ(dryRuns(), 3);
}

TEST_F(SessionsModelScripted, OnlyTheLastSelectionsTranscriptLands) {
  const QString a = writeFile(u".claude/projects/-src-app/s1.jsonl"_qs);
  const QString b = writeFile(u".claude/projects/-src-app/s2.jsonl"_qs);
  velmora.answer(u"sync"_qs, {sessionsReportLine({sessionObject(u"s1"_qs, u"would_upload"_qs, a),
                                                  sessionObject(u"s2"_qs, u"would_upload"_qs, b)}),
                              "", 0});
  // Answers go by the order of the calls: the first selection gets a redacted count of 1 and the
  // second a count of 2, so the count tells whose transcript landed.
  velmora.answer(u"show"_qs, {showLine(1), "", 0}, 1);
  velmora.answer(u"show"_qs, {showLine(2), "", 0}, 2);
  SessionsModel& model = sessions();
  follow();
  model.reload();
  ASSERT_TRUE(loaded());

  // With the program held, both reads are open at once, which is what makes the first one stale.
  velmora.hold(u"show"_qs);
  model.setSelectionText(u"claude_code/s1"_qs);
  EXPECT_EQ(model.transcriptKind(), SessionsModel::TranscriptKind::Loading);
  ASSERT_TRUE(QTest::qWaitFor([&] { return velmora.calls(u"show"_qs).size() == 1; }, 20'000));  // numbered first
  model.setSelectionText(u"claude_code/s2"_qs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return velmora.calls(u"show"_qs).size() == 2; }, 20'000));
  model.setSelectionText(u"claude_code/s2"_qs);  // the same again runs nothing
  velmora.release(u"show"_qs);
  // Both runs must have finished, so that the stale answer has had its chance to land before the
  // result is checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return velmora.finished().count(u"show"_qs) == 2; }, 20'000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.transcriptKind() == SessionsModel::TranscriptKind::Loaded; }, 20'000));
  QTest::qWait(100);
  EXPECT_EQ(std::get<SessionsModel::Loaded>(model.transcript()).show.redacted, 2);
  EXPECT_EQ(velmora.calls(u"show"_qs).size(), 2);
  // The path follows a bare "--", which ends the options, so a file name that begins with a dash
  // is not read as one.
  EXPECT_TRUE(velmora.calls(u"show"_qs).contains(u"--json|logs|show|--|"_qs + b + u'|'));

  // A reload keeps the selection and its transcript; a failed one too.
  velmora.answer(u"sync"_qs, {"", "", 4});
  model.reload();
  ASSERT_TRUE(loaded(2));
  EXPECT_EQ(model.selectionText(), u"claude_code/s2"_qs);
  EXPECT_EQ(model.transcriptKind(), SessionsModel::TranscriptKind::Loaded);
}

TEST_F(SessionsModelScripted, TranscriptFailuresSayWhy) {
  const QString file = writeFile(u".claude/projects/-src-app/s1.jsonl"_qs);
  struct Case {
    const char* name;
    FakeVelmora::Answer answer;
    QString text;
  };
  // An unknown subcommand is turned into the advice to update, while other errors are shown in the
  // program's own words.
  const Case cases[] = {
      {"too old", {"", "error: unrecognized subcommand 'show'\n", 2}, SessionsModel::needsShow},
      {"an error line", {"", "error: cannot read the file\n", 1}, u"cannot read the file"_qs},
      {"status only", {"", "", 5}, u"velmora exited with status 5"_qs},
      {"no result", {"not json\n", "", 0}, SessionsModel::unreadable},
  };
  velmora.answer(u"sync"_qs, {sessionsReportLine({sessionObject(u"s1"_qs, u"would_upload"_qs, file),
                                                  sessionObject(u"s2"_qs, u"would_upload"_qs)}),
                              "", 0});
  SessionsModel& model = sessions();
  follow();
  model.reload();
  ASSERT_TRUE(loaded());

  // A row without a transcript file asks for a newer program and runs nothing.
  model.setSelectionText(u"claude_code/s2"_qs);
  // Checked without waiting, because this failure is set within the selection call itself.
  EXPECT_EQ(model.transcriptError(), SessionsModel::needsShow);
  EXPECT_TRUE(velmora.calls(u"show"_qs).isEmpty());
  model.syncSelected();  // no file: nothing to sync
  QTest::qWait(50);
  // The one call is the dry run of the load above.
  EXPECT_TRUE(velmora.calls(u"sync"_qs).size() == 1);

  int call = 1;
  for (const Case& c : cases) {
    velmora.answer(u"show"_qs, c.answer, call++);
    // Selecting the id that is already selected does nothing, so the selection is cleared to make
    // each case read the transcript anew.
    model.setSelection(std::nullopt);
    EXPECT_EQ(model.transcriptKind(), SessionsModel::TranscriptKind::None);
    model.setSelectionText(u"claude_code/s1"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.transcriptKind() == SessionsModel::TranscriptKind::Failed; }, 20'000))
        << c.name;
    EXPECT_EQ(model.transcriptError(), c.text) << c.name;
  }
}

TEST_F(SessionsModelScripted, FiltersSurviveLoadsAndSelectFirstPicksTheFirstFilteredRow) {
  // The skipped session is the newer one, so it leads the full list but must not be picked while
  // only opted-in sessions are listed.
  velmora.answer(u"sync"_qs, {sessionsReportLine({sessionObject(u"s2"_qs, u"skipped"_qs),
                                                  sessionObject(u"s1"_qs, u"would_upload"_qs)}),
                              "", 0});
  SessionsModel& model = sessions(true);
  follow();
  // Filters set before any load have no rows to act on yet; the load has to apply them.
  model.setOptedInOnly(true);
  model.setProjectFilterText(u"gone"_qs);
  model.reload();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(model.filteredCount(), 0);
  // Although the model is asked to select the first row, no row passes the project filter, so
  // nothing is selected.
  EXPECT_FALSE(model.selection());
  EXPECT_TRUE(model.subtitle().startsWith(u"0 of 2 sessions \u00b7 read "_qs)) << model.subtitle().toStdString();
  // The picker's names come from all the rows, so they remain when the filters hide every one.
  EXPECT_EQ(model.projectNames(), QStringList{u"app"_qs});

  // An empty text lifts the project filter, while the opted-in filter stays on.
  model.setProjectFilterText({});
  model.reload();
  ASSERT_TRUE(loaded(2));
  EXPECT_EQ(model.selectionText(), u"claude_code/s1"_qs);  // s2 is newer but not opted in
  model.setOptedInOnly(false);
  model.reload();
  ASSERT_TRUE(loaded(3));
  EXPECT_EQ(model.selectionText(), u"claude_code/s1"_qs);  // a load never moves a selection
  // With the filters off the newer s2 is first, which proves that the selection above was kept and
  // not chosen again.
  EXPECT_EQ(model.filteredRows()->idAt(0), u"claude_code/s2"_qs);
}

TEST_F(SessionsModelScripted, SyncingARowSelectsItAndSyncsItsFile) {
  const QString file = writeFile(u".claude/projects/-src-app/s1.jsonl"_qs);
  velmora.answer(u"sync"_qs, {sessionsReportLine({sessionObject(u"s1"_qs, u"would_upload"_qs, file)}), "", 0});
  SessionsModel& model = sessions();
  follow();
  model.syncSelected();  // nothing selected: nothing happens
  model.reload();
  ASSERT_TRUE(loaded());
  model.reveal(u"claude_code/s1"_qs);
  // An id without a row has no file, so only the first call reaches the file manager.
  model.reveal(u"claude_code/none"_qs);
  EXPECT_EQ(opener.shown, QStringList{file});
  model.openOnWeb(u"claude_code/s1"_qs);
  ASSERT_EQ(opener.opened.size(), 1);
  EXPECT_EQ(opener.opened[0].path(), u"/wiki.html"_qs);
  EXPECT_EQ(QUrlQuery(opener.opened[0]).queryItemValue(u"view"_qs), u"sessions"_qs);
  // Nothing is selected at this point, so the call has to select the row before it can find the
  // file.
  model.syncRow(u"claude_code/s1"_qs);
  EXPECT_EQ(model.selectionText(), u"claude_code/s1"_qs);
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(velmora.calls(u"sync"_qs).size(), 2);
  // Index 0 is the load's dry run; index 1 is the sync, which must be limited to this one file.
  EXPECT_TRUE(velmora.calls(u"sync"_qs).at(1).contains(u"--session|"_qs + file)) << velmora.calls(u"sync"_qs).at(1).toStdString();
  ASSERT_TRUE(loaded(2));  // the controller's announcement reloads the list
}

// The real program in a home with a Claude Code session (and its subagent) in an opted-in
// repository and a Codex session in one that is not.
class SessionsModelReal : public BarFixture {
 protected:
  void SetUp() override {
    optedIn_ = QDir(home()).filePath(u"work/app"_qs);
    other_ = QDir(home()).filePath(u"work/other"_qs);
    // A .git folder in each makes it count as a repository, so the rows are named after "app" and
    // "other".
    QDir().mkpath(optedIn_ + u"/.git"_qs);
    QDir().mkpath(other_ + u"/.git"_qs);
    const QString fixtures = QStringLiteral(VELMORA_TEST_FIXTURES "/transcripts/");
    const QString project = QDir(home()).filePath(u".claude/projects/-work-app/"_qs);
    // The fixture was recorded in another folder. Its working directory is rewritten to the
    // repository in this home, so that the session is attributed to it.
    place(fixtures + u"claude-code-2.0.29-session.jsonl"_qs, u"/Users/jnarowski/Dev/sourceborn/src/agent-workflows-monorepo-v2"_qs,
          optedIn_, project + kClaude + u".jsonl"_qs);
    // The subagent's file lies in a folder named after its parent session, which is how the two
    // belong together.
    place(QStringLiteral(VELMORA_KIT_SOURCE_DIR "/synced_sessions/testdata/agent-862cae62.jsonl"),
          u"/Users/jnarowski/Dev/sourceborn/src/agent-workflows-monorepo-v2"_qs, optedIn_,
          project + kClaude + u"/subagents/agent-862cae62.jsonl"_qs);
    // Placed beneath .codex/sessions, the second of the two folders that the model scans for
    // transcripts.
    place(fixtures + u"codex-0.40.0-rollout.jsonl"_qs, u"/Users/jnarowski/Dev/spectora/src/spectora-labs-monorepo-v2"_qs, other_,
          QDir(home()).filePath(u".codex/sessions/2025/09/25/rollout-2025-09-25T15-12-14-019982b8-3422-79e0-8b3b-05abaf4f3c3e.jsonl"_qs));
  }

  // Copies a fixture and replaces every occurrence of one path by another, byte for byte. Missing
  // parent folders are created first, as opening a file for writing does not make them.
  void place(const QString& from, const QString& cwd, const QString& repo, const QString& to) {
    QFile in(from);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QDir().mkpath(QFileInfo(to).path());
    QFile out(to);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(in.readAll().replace(cwd.toUtf8(), repo.toUtf8()));
  }

  sync_control::BarModel& makeReal() {
    sync_control::BarOptions real = options();
    // Points the controller at the built program, so the reports in these tests are real output
    // and not scripted answers.
    real.bundledCLI = QStringLiteral(VELMORA_BIN);
    real.environment.insert_or_assign(u"VELMORA_NO_KEYCHAIN"_qs, u"1"_qs);
    model = std::make_unique<sync_control::BarModel>(sync_control::BarServices{events, *keyring, prompter, opener, loginItem, &notifier}, real);
    // The controller is handed back only after its first reading of the projects, so a test does
    // not race with it.
    QSignalSpy projects(model.get(), &sync_control::BarModel::projectsUpdated);
    EXPECT_TRUE(waitFor(projects));
    return *model;
  }

  // Names both the session's file and its subagent folder, which have to agree.
  static inline const QString kClaude = u"06381696-0074-49f8-863e-6ad4fac507f9"_qs;
  QString optedIn_;
  QString other_;
};

TEST_F(SessionsModelReal, ListsBothSessionsAndShowsTheClaudeRecordWithItsSubagent) {
  sync_control::BarModel& bar = makeReal();
  // Opting in happens before the load, so the dry run already reports this repository's session as
  // one it would upload.
  auto allowing = bar.runCLI({u"--json"_qs, u"logs"_qs, u"allow"_qs, optedIn_});
  const sync_control::RunOutcome allowed = QCoro::waitFor(std::move(allowing));
  ASSERT_TRUE(allowed && allowed->succeeded()) << (allowed ? allowed->standardError : allowed.error()).toStdString();
  // The controller has to learn of the new root too, since the repository summaries take the
  // opted-in roots from it and not from the report.
  QCoro::waitFor(bar.refreshProjects());
  SessionsModel model(bar, events, opener, {home(), false});
  QAbstractItemModelTester tester(model.filteredRows(), QAbstractItemModelTester::FailureReportingMode::Warning);
  QSignalSpy loads(&model, &SessionsModel::loadChanged);
  model.reload();
  // reload() enters Loading before it returns, so this wait cannot end early on the idle state.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.loadKind() != SessionsModel::LoadKind::Loading; }, 60'000));
  ASSERT_EQ(model.loadKind(), SessionsModel::LoadKind::Loaded) << model.loadError().toStdString();
  // Three files were placed, but the subagent's transcript belongs to its parent and is no row of
  // its own.
  ASSERT_EQ(model.totalCount(), 2);
  EXPECT_EQ(model.projectNames(), (QStringList{u"app"_qs, u"other"_qs}));

  const auto* rows = model.filteredRows();
  QStringList badges;
  for (int i = 0; i < rows->rowCount(); ++i)
    badges << rows->data(rows->index(i), this_computer::SessionRowsModel::RepoNameRole).toString() + u'=' +
                  rows->data(rows->index(i), this_computer::SessionRowsModel::BadgeTextRole).toString();
  // Sorted because the test is about the badges and should not depend on which session is the more
  // recent.
  badges.sort();
  EXPECT_EQ(badges, (QStringList{u"app=Pending"_qs, u"other=Not opted in"_qs}));

  ASSERT_EQ(model.repos().size(), 2u);
  // The opted-in flag must be true for the allowed repository and false for the other, so one
  // comparison covers both.
  for (const auto& repo : model.repos()) EXPECT_EQ(repo.optedIn, repo.path == optedIn_) << repo.path.toStdString();

  model.setOptedInOnly(true);
  ASSERT_EQ(model.filteredCount(), 1);
  // The filter has left a single row, so the first id is that of the Claude session.
  model.setSelectionText(rows->idAt(0));
  EXPECT_EQ(model.selectedMap().value(u"repoName"_qs), u"app"_qs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.transcriptKind() != SessionsModel::TranscriptKind::Loading; }, 60'000));
  ASSERT_EQ(model.transcriptKind(), SessionsModel::TranscriptKind::Loaded) << model.transcriptError().toStdString();
  const auto record = std::get<SessionsModel::Loaded>(model.transcript()).show.displayRecord();
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->turns.empty());
  // The subagent is found within the turns of the parent's record, which shows that the program
  // read its separate file as well.
  EXPECT_EQ(sessions::SessionRecord::Subagent::all(record->turns).size(), 1u);
}

}  // namespace
}  // namespace velmora::kit::testing
