/*
 * Follows a sync run from the request to its traces: the program's arguments and environment, the
 * phase, the report, the ledger, the notifications and the refreshed projects. A test scripts the
 * program's answer, calls syncNow() and waits for the run to end before checking. Holding the
 * program keeps a run open, which is how requests that overlap, a cancel and a deadline are
 * brought about. One model often goes through several steps, so the failed files, the queue and
 * the notification limits left by one step are part of what the next one checks.
 */
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/sync_control/testing/bar_fixture.hpp"
#include "kit/tray/tray_menu.hpp"

namespace velmora::kit::testing {
namespace {

using Phase = sync::SyncPhase::Kind;
const QString kFull = QStringLiteral("--json|logs|sync|");
const QString kStatusLine = QStringLiteral(R"({"allowed":["/src/app"],"workspace_effective":{"/src/app":"default"}})");

// Builds the recorded form of a run limited to some files: for `/t/a.jsonl` it gives
// `--json|logs|sync|--session|/t/a.jsonl|`. An empty list gives kFull, the call without any file.
QString sessionCall(const QStringList& files) {
  QString call = kFull;
  for (const QString& file : files) call += QStringLiteral("--session|") + file + u'|';
  return call;
}

class BarModelStart : public BarFixture {};

TEST_F(BarModelStart, AFreshUserHasLiveSyncAndNotificationsOnAndNothingSyncsAtStart) {
  loginItem.on = true;
  velmora.answer("status", {kStatusLine.toUtf8() + "\n"});
  sync_control::BarModel& m = make();
  EXPECT_FALSE(m.autoSync());
  EXPECT_TRUE(m.liveSync());
  EXPECT_FALSE(m.paused());
  EXPECT_TRUE(m.notifications());
  EXPECT_TRUE(m.launchAtLogin());
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  ASSERT_EQ(m.projects().size(), 1U);
  EXPECT_EQ(m.projects().front().path, u"/src/app");
  EXPECT_TRUE(velmora.calls("sync").isEmpty());
  // First values are read, not written back.
  EXPECT_FALSE(QSettings(settingsPath(), QSettings::IniFormat).contains(QStringLiteral("liveSync")));
}

TEST_F(BarModelStart, WithoutAnAnswerTheProjectsComeFromTheOptInFile) {
  velmora.answer("status", {"", "error: boom\n", 1});
  {
    QFile file(optInFilePath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"version":1,"allowed":["/src/one","/src/two"]})");
  }
  sync_control::BarModel& m = make();
  ASSERT_EQ(m.projects().size(), 2U);
  EXPECT_EQ(m.projects()[1].path, u"/src/two");
  // The file names no workspace for this path, and such a project is taken to follow the default
  // one.
  EXPECT_EQ(m.projects()[1].effective, u"default");
  EXPECT_EQ(m.projectsError(), std::nullopt);  // the status command's failure is never shown
}

TEST_F(BarModelStart, AnUnreadableOptInFileKeepsTheListAndSaysSo) {
  // The program ends normally here but its output is not JSON, so the exit status alone does not
  // make an answer usable. The model turns to the opt-in file, which is damaged as well.
  velmora.answer("status", {"not json\n"});
  {
    QFile file(optInFilePath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{broken");
  }
  sync_control::BarModel& m = make();
  EXPECT_TRUE(m.projects().empty());
  EXPECT_EQ(m.projectsError(), u"Could not read the opt-in file");
  EXPECT_EQ(QFile(optInFilePath()).size(), 7);  // left as it was
}

class BarModelSync : public BarFixture {};

TEST_F(BarModelSync, ASuccessfulRunRecordsNotifiesRefreshesAndAnnounces) {
  signInWorkspace("acme", "Acme", "tok-acme");
  velmora.answer("sync", {syncReportLine(2, "/src/app")});
  sync_control::BarModel& m = make();
  // Building the model has already read the status, so the count is taken now and compared later;
  // the run must add exactly one more reading.
  const auto statusRuns = velmora.calls("status").size();
  m.syncNow();
  EXPECT_EQ(m.phaseKind(), Phase::Syncing);
  // Recorded as soon as the run starts, which is what the schedule counts from. lastSyncAt is set
  // by a successful end instead.
  EXPECT_EQ(m.lastSyncAttemptAt(), now);
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  ASSERT_TRUE(m.state().lastReport);
  EXPECT_EQ(m.state().lastReport->uploaded, 2);
  EXPECT_EQ(m.state().lastSyncAt, now);
  EXPECT_EQ(m.ledger().entries().size(), 2U);
  EXPECT_TRUE(QFile::exists(ledgerPath()));
  // The text under the title is the last part of the reported repository, `/src/app`.
  EXPECT_EQ(notifier.sent, (QList<RecordingNotifier::Sent>{{"Synced 2 agent sessions", "app"}}));
  EXPECT_EQ(velmora.calls("status").size(), statusRuns + 1);
  EXPECT_EQ(velmora.calls("sync"), QStringList{kFull});
}

TEST_F(BarModelSync, EachCommandIsHandedOnlyTheTokensItNeeds) {
  signInWorkspace("acme", "Acme", "tok-acme");
  auto choosing = keyring->withDirectory(QUrl(QString::fromUtf8(VELMORA_CLI_DEFAULT_API_URL)),
                                         [](accounts::WorkspaceDirectory& directory) {
                                           directory.setDefaultId(QStringLiteral("acme"));
                                         });
  // The default has to be stored before the run reads its tokens. Waiting here makes sure of that,
  // as the change is carried out by the keyring worker.
  QCoro::waitFor(std::move(choosing));
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  const QString sync = velmora.environments("sync").value(0);
  EXPECT_TRUE(sync.contains(u"VELMORA_TOKEN=tok-acme")) << sync.toStdString();
  EXPECT_TRUE(sync.contains(u"VELMORA_DEFAULT_WORKSPACE=acme")) << sync.toStdString();
  // The same token is passed twice: plainly, as that of the default workspace, and under a name
  // made from the id in capitals. The program can then serve repositories pinned to a workspace as
  // well as those that follow the default.
  EXPECT_TRUE(sync.contains(u"VELMORA_TOKEN_ACME=tok-acme")) << sync.toStdString();
  EXPECT_TRUE(sync.contains(u"VELMORA_NO_KEYCHAIN=1"));
  // Variables of this kind that the app itself inherited are withheld, or an old token could win
  // over the one handed over.
  EXPECT_FALSE(sync.contains(u"inherited"));
  const QString status = velmora.environments("status").value(0);
  // Listing the opted-in repositories needs no sign-in, so that command gets the server address
  // and no token.
  EXPECT_FALSE(status.contains(u"tok-acme")) << status.toStdString();
  EXPECT_FALSE(status.contains(u"inherited"));
  EXPECT_TRUE(status.contains(u"VELMORA_API_URL="));
}

// The app names itself as the parent its runs end with, so no run outlives it.
TEST_F(BarModelSync, EveryRunIsToldToEndWithTheApp) {
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  const QString parent = QStringLiteral("VELMORA_PARENT_PID=%1").arg(QCoreApplication::applicationPid());
  for (const char* word : {"sync", "status"}) {
    const QStringList runs = velmora.environments(QString::fromLatin1(word));
    ASSERT_FALSE(runs.isEmpty()) << word;
    // The environment is split into entries before comparing, since a search in the whole text
    // would also accept a longer process number that begins with this one.
    for (const QString& run : runs) EXPECT_TRUE(run.split(u' ').contains(parent)) << word << ": " << run.toStdString();
  }
}

// The program found another sync of its ledger running (a terminal's) and sent nothing:
// no failure, one message wherever the tray shows one, and what the run was for is asked
// for again a while later.
TEST_F(BarModelSync, AnotherSyncRunningIsNoFailureAndItsRequestIsTriedAgain) {
  config.anotherSyncRetry = std::chrono::seconds(45);
  // The last argument limits this answer to one call; the second run gets the report below. It is
  // exit status 75 that comes with the refusal here, and the model must treat it apart from the
  // other failing statuses.
  velmora.answer("sync",
                 {"", "{\"error\":\"another sync is running \u2014 let it finish, then run `velmora logs sync` again\"}\n", 75},
                 1);
  velmora.answer("sync", {syncReportLine(1)});
  sync_control::BarModel& m = make();
  const QStringList files = {QStringLiteral("/t/a.jsonl")};
  m.syncNow(files);
  ASSERT_TRUE(waitForSync());

  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  EXPECT_EQ(m.errorMessage(), QString());
  EXPECT_TRUE(notifier.sent.isEmpty());
  EXPECT_TRUE(m.failedFiles().empty());
  tray::MenuInput input;
  m.fillMenu(input, now);
  const QString notice = QStringLiteral("Another sync is running");
  const std::vector<tray::StateLine> lines = tray::stateLines(input);
  // The notice and the error line are separate state lines. Exactly one notice and no warning
  // shows that the refusal was not also counted as a failure.
  EXPECT_EQ(std::ranges::count(lines, tray::StateLine{QStringLiteral("sync-notice"), notice}), 1);
  EXPECT_EQ(std::ranges::count_if(lines, &tray::StateLine::warning), 0);
  EXPECT_TRUE(tray::trayToolTip(input).startsWith(QStringLiteral("Velmora \u2014 another sync is running\n") + notice))
      << tray::trayToolTip(input).toStdString();
  EXPECT_EQ(m.state().notice(), notice);  // the window's footer says it from here

  // Nothing starts at once; the retry asks for the same files again.
  EXPECT_EQ(velmora.calls("sync").size(), 1);
  EXPECT_EQ(timers.fire(std::chrono::seconds(45)), 1);
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(velmora.calls("sync"), (QStringList{sessionCall(files), sessionCall(files)}));
  EXPECT_EQ(m.state().notice(), std::nullopt);
  ASSERT_TRUE(m.state().lastReport);
  EXPECT_EQ(m.state().lastReport->uploaded, 1);
  // The retry is armed for one go and not repeated: once the files have been sent, no timer of
  // that length may be left.
  EXPECT_EQ(timers.running(std::chrono::seconds(45)), 0);
}

// A full sync the user starts while a refused one waits does what that one was for: no
// second run follows it, and the retry finds nothing left to do.
TEST_F(BarModelSync, AFullSyncCoversTheOneWaitingBehindAnotherSync) {
  config.anotherSyncRetry = std::chrono::seconds(45);
  velmora.answer("sync", {"", "error: another sync is running\n", 75}, 1);
  velmora.answer("sync", {syncReportLine(1)});
  sync_control::BarModel& m = make();
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(m.state().notice(), u"Another sync is running");
  m.syncNow({}, true);
  ASSERT_TRUE(waitForSync());
  EXPECT_FALSE(m.state().isSyncing());  // a run that followed would have started at once
  // The timer armed by the refused run is still there and goes off once. It has to look at what is
  // left to do at that moment, because the full sync has meanwhile covered it.
  EXPECT_EQ(timers.fire(std::chrono::seconds(45)), 1);
  EXPECT_FALSE(m.state().isSyncing());
  EXPECT_EQ(velmora.calls("sync"), (QStringList{kFull, kFull}));
}

TEST_F(BarModelSync, RequestsDuringARunBecomeOneFullSyncWhenAnyAskedForOne) {
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  // While the run for a is held, b, a full request and c arrive. A full sync includes the single
  // files, so the three become one run without `--session`, whatever order they came in.
  velmora.hold("sync");
  m.syncNow({QStringLiteral("/t/a.jsonl")});
  m.syncNow({QStringLiteral("/t/b.jsonl")});
  m.syncNow();
  m.syncNow({QStringLiteral("/t/c.jsonl")});
  velmora.release("sync");
  ASSERT_TRUE(waitForSync());
  // The second wait is for the follow-up run, which starts when the first one ends.
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(velmora.calls("sync"), (QStringList{sessionCall({"/t/a.jsonl"}), kFull}));
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
}

TEST_F(BarModelSync, FilesQueuedWhilePausedWaitForTheEndOfThePause) {
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  m.setPaused(true);
  velmora.hold("sync");
  m.syncNow();  // a direct request is never held back by the pause
  m.syncNow({QStringLiteral("/t/b.jsonl")});
  // Asked for after b, yet the call made at the end of the pause lists a before b, so the waiting
  // files are sent in sorted order.
  m.syncNow({QStringLiteral("/t/a.jsonl")});
  velmora.release("sync");
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(velmora.calls("sync").size(), 1);
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  m.setPaused(false);
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(velmora.calls("sync").value(1), sessionCall({"/t/a.jsonl", "/t/b.jsonl"}));
  m.setPaused(true);
  // The queue was emptied by the run above. Were the files kept after being sent, ending a pause
  // again would send them a second time.
  m.setPaused(false);  // nothing queued: nothing starts
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
}

TEST_F(BarModelSync, AProgramTooOldForSessionIsRunOnceMoreInFullAndNotAskedAgainUntilThePathChanges) {
  velmora.answer("sync", {"", "error: unexpected argument '--session' found\n", 2}, 1);
  velmora.answer("sync", {syncReportLine(1)});
  sync_control::BarModel& m = make();
  m.syncNow({QStringLiteral("/t/a.jsonl")});
  ASSERT_TRUE(waitForSync());
  // One wait covers both calls: the model repeats the work without the flag inside the same run,
  // so the user sees no failure in between. From then on it leaves the flag out, as the run for b
  // shows.
  EXPECT_EQ(velmora.calls("sync"), (QStringList{sessionCall({"/t/a.jsonl"}), kFull}));
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  EXPECT_FALSE(m.cliSupportsSessionFlag());
  m.syncNow({QStringLiteral("/t/b.jsonl")});
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(velmora.calls("sync").value(2), kFull);
  // What was learned belongs to the program at the old path. Resetting the path clears it, so the
  // next request tries `--session` again.
  m.resetCLI();
  EXPECT_TRUE(m.cliSupportsSessionFlag());
  m.syncNow({QStringLiteral("/t/c.jsonl")});
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(velmora.calls("sync").value(3), sessionCall({"/t/c.jsonl"}));
}

TEST_F(BarModelSync, FailedFilesFollowTheRunsThatNameThem) {
  sync_control::BarModel& m = make();
  const QString a = QStringLiteral("/t/a.jsonl");
  const QString b = QStringLiteral("/t/b.jsonl");
  const FakeVelmora::Answer fails{"", "error: not a transcript\n", 1};
  const FakeVelmora::Answer works{syncReportLine(0)};
  struct Step {
    QStringList files;
    FakeVelmora::Answer answer;
    std::map<QString, QString> failed;
  };
  // The steps build on each other. A failed run marks the files it named, a successful one clears
  // only those it named, and a run without names touches the list only when it succeeds.
  const Step steps[] = {
      {{a, b}, fails, {{a, "not a transcript"}, {b, "not a transcript"}}},
      {{a}, works, {{b, "not a transcript"}}},
      {{}, fails, {{b, "not a transcript"}}},  // a failed full run leaves them
      {{}, works, {}},                         // a successful one clears them
  };
  for (const Step& step : steps) {
    velmora.answer("sync", step.answer);
    m.syncNow(step.files);
    ASSERT_TRUE(waitForSync());
    EXPECT_EQ(m.failedFiles(), step.failed) << step.files.join(u',').toStdString();
  }
}

TEST_F(BarModelSync, FailuresReadAsTheProgramSaidThemAndOnlyASignInMessageAsksForOne) {
  sync_control::BarModel& m = make();
  struct Case {
    FakeVelmora::Answer answer;
    QString message;
    bool needsSignIn;
  };
  // The fourth field of an answer is the signal that ended the program, which must win over the
  // exit status. A report whose count is text and output that is no report at all read the same to
  // the user. In the last two rows the run succeeds without a message: sessions held for lack of a
  // token ask for a sign-in, while a refused keychain does not.
  const Case cases[] = {
      {{"", "error: not logged in \u2014 run velmora login\n", 1}, "not logged in \u2014 run velmora login", true},
      {{syncReportLine(0)}, {}, false},  // a success clears the flag
      {{"", "error: the service is down\n", 2}, "the service is down", false},
      {{"", "", 7}, "velmora exited with status 7", false},
      {{"", "", 0, 9}, "velmora was ended by signal 9", false},  // not "exited with status 9"
      {{"{\"uploaded\":\"many\"}\n"}, "could not read the sync report", false},
      {{"nothing to see\n"}, "could not read the sync report", false},
      {{R"({"uploaded":0,"skipped_no_token":[{"workspace":"default","sessions":2}]})"
        "\n"},
       {},
       true},  // sessions held for want of a token
      {{R"({"uploaded":0,"skipped_keychain_denied":[{"workspace":"acme","sessions":1}]})"
        "\n"},
       {},
       false},
  };
  for (const Case& c : cases) {
    velmora.answer("sync", c.answer);
    m.syncNow();
    ASSERT_TRUE(waitForSync());
    EXPECT_EQ(m.errorMessage(), c.message);
    EXPECT_EQ(m.needsSignIn(), c.needsSignIn) << c.message.toStdString();
  }
}

TEST_F(BarModelSync, CancellingARunStopsItsChildAndDropsWhatWaitedWithoutAnError) {
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  velmora.hold("sync");
  m.syncNow({QStringLiteral("/t/a.jsonl")});
  m.syncNow({QStringLiteral("/t/b.jsonl")});
  m.syncNow();
  // Waits until the program has really been started, so the cancel has a child to stop and not
  // merely a request that has yet to begin.
  ASSERT_TRUE(QTest::qWaitFor([&] { return velmora.calls("sync").size() == 1; }, 20'000));
  EXPECT_TRUE(m.perform({tray::MenuCommand::Kind::CancelSync}));  // the menu's "Cancel Sync"
  ASSERT_TRUE(waitForSync());
  // Nothing that was queued behind it started (it would have by now).
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  EXPECT_EQ(m.errorMessage(), QString());
  EXPECT_TRUE(m.failedFiles().empty());
  EXPECT_TRUE(notifier.sent.isEmpty());
  EXPECT_FALSE(m.runsLeft());
  // Released after the cancel on purpose: a child that had survived would now run to its end and
  // appear among the finished ones.
  velmora.release("sync");
  EXPECT_TRUE(velmora.finished().filter(QStringLiteral("sync")).isEmpty()) << "the run went on to its end";
  // The next request starts.
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(velmora.calls("sync").size(), 2);
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
}

// A program that never answers: Sync Now then Cancel Sync, again and again, leaves one
// reading of the repositories at most, as Cancel stops the one going on.
TEST_F(BarModelSync, CancellingSyncsOfAProgramThatHangsLeavesOneStatusRunAtMost) {
  sync_control::BarModel& m = make();
  const qsizetype readings = velmora.calls("status").size();
  velmora.hold("sync");
  velmora.hold("status");
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE(round);
    m.syncNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return velmora.calls("sync").size() == round; }, 20'000));
    m.cancelSync();
    // The cancelled run's own reading of the repositories has started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return velmora.calls("status").size() == readings + round; }, 20'000));
    // Idle even though a status run hangs: reading the repositories does not hold up the end of
    // the sync, so the next round can start at once.
    EXPECT_EQ(m.phaseKind(), Phase::Idle);
    EXPECT_EQ(velmora.running("sync"), 0);
    // The count of started readings grows by one in each round while one is running at a time. So
    // every cancel also ends the reading left by the round before.
    EXPECT_EQ(velmora.running("status"), 1);
  }
  velmora.release("status");
  velmora.release("sync");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m.runsLeft(); }, 20'000));
}

TEST_F(BarModelSync, ARunPastItsDeadlineIsStoppedAndTheNextOneStarts) {
  // Long enough for the second run's fake program to start and answer on a loaded machine.
  config.longRunDeadline = std::chrono::seconds(3);
  velmora.answer("sync", {syncReportLine(1)});
  sync_control::BarModel& m = make();
  velmora.hold("sync");
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  // The deadline is three seconds, but the message counts in minutes and says 1 here, not 0.
  EXPECT_EQ(m.errorMessage(), u"velmora did not finish within 1 minute and was stopped");
  EXPECT_FALSE(m.runsLeft());
  EXPECT_EQ(notifier.sent.value(0).title, u"Velmora sync failed");
  // Without this the second run would be held as well and would meet the same deadline.
  velmora.release("sync");
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  ASSERT_TRUE(m.state().lastReport.has_value()) << m.errorMessage().toStdString();
  EXPECT_EQ(m.state().lastReport->uploaded, 1);
}

TEST_F(BarModelSync, ARunWithSomeFailedUploadsStillRecordsWhatItReported) {
  velmora.answer("sync", {syncReportLine(2), "error: 1 session could not be uploaded\n", 1});
  sync_control::BarModel& m = make();
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(m.errorMessage(), u"1 session could not be uploaded");
  // The report is read although the program failed, so the two uploads reach the ledger and the
  // notification. The time of the last sync stays empty because the run as a whole did not
  // succeed.
  EXPECT_EQ(m.state().lastSyncAt, std::nullopt);
  EXPECT_EQ(m.ledger().entries().size(), 2U);
  EXPECT_TRUE(QFile::exists(ledgerPath()));
  EXPECT_EQ(notifier.sent, (QList<RecordingNotifier::Sent>{{"Synced 2 agent sessions", "app"},
                                                          {"Velmora sync failed", "1 session could not be uploaded"}}));
}

TEST_F(BarModelSync, NotificationsAreThrottledAndHeldUploadsAddedUp) {
  sync_control::BarModel& m = make();
  struct Step {
    int advance;
    FakeVelmora::Answer answer;
    std::optional<RecordingNotifier::Sent> shown;
  };
  const FakeVelmora::Answer down{"", "error: down\n", 1};
  // The second upload comes 300 seconds after the first and is held. The third comes 601 seconds
  // after it, past the 600 of the limit, and shows 3 + 1 = 4. Failures have a limit of their own,
  // 1800 seconds for the same text, so `down` is silent after 1700 while `other` is shown at once.
  const Step steps[] = {
      {0, {syncReportLine(2)}, RecordingNotifier::Sent{"Synced 2 agent sessions", "app"}},
      {300, {syncReportLine(3)}, std::nullopt},  // within 10 minutes: held
      {301, {syncReportLine(1)}, RecordingNotifier::Sent{"Synced 4 agent sessions", "app"}},
      {0, {syncReportLine(0)}, std::nullopt},  // nothing uploaded
      {0, down, RecordingNotifier::Sent{"Velmora sync failed", "down"}},
      {1700, down, std::nullopt},  // the same failure within 30 minutes
      {0, {"", "error: other\n", 1}, RecordingNotifier::Sent{"Velmora sync failed", "other"}},
  };
  for (const Step& step : steps) {
    advance(step.advance);
    notifier.sent.clear();
    velmora.answer("sync", step.answer);
    m.syncNow();
    ASSERT_TRUE(waitForSync());
    // value(0) gives an empty entry when nothing was sent, which equals the empty one used for
    // steps that expect silence.
    EXPECT_EQ(notifier.sent.value(0), step.shown.value_or(RecordingNotifier::Sent{}));
    EXPECT_LE(notifier.sent.size(), 1);
  }
  m.setNotifications(false);
  notifier.sent.clear();
  velmora.answer("sync", {"", "error: third\n", 1});
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  EXPECT_TRUE(notifier.sent.isEmpty());
}

TEST_F(BarModelSync, WithoutAProgramTheRunFailsBeforeStartingAnything) {
  QFile::remove(velmora.path());
  sync_control::BarModel& m = make();
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(m.errorMessage(), u"velmora CLI not found \u2014 set its path under Settings");
  EXPECT_EQ(m.cliPathLabel(), u"CLI: not found");
  EXPECT_EQ(m.cliPlace(), u"not found");
}

TEST_F(BarModelSync, AServerThatIsNeitherHttpsNorLoopbackGetsNoTokensButStillAnswersStatus) {
  QSettings(settingsPath(), QSettings::IniFormat).setValue(QStringLiteral("serverURL"), QStringLiteral("http://brain.example"));
  velmora.answer("status", {kStatusLine.toUtf8() + "\n"});
  sync_control::BarModel& m = make();
  // The project is there although the address is refused for tokens: the refusal applies to
  // commands that would carry the sign-in, and to those alone.
  EXPECT_EQ(m.projects().size(), 1U);  // `logs status` needs no token
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(m.errorMessage(), u"Velmora only sends your sign-in over https. Change the server address in Settings.");
  EXPECT_TRUE(velmora.calls("sync").isEmpty());
}

TEST_F(BarModelSync, TheLedgerIsKeptWhenItCannotBeSaved) {
  velmora.answer("sync", {syncReportLine(1)});
  // A folder of that name makes saving fail. The entries must stay in memory and the run must
  // still count as successful, as the uploads did happen.
  ASSERT_TRUE(QDir().mkpath(ledgerPath()));  // a folder where the file should be
  sync_control::BarModel& m = make();
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  EXPECT_EQ(m.ledger().entries().size(), 1U);
}

TEST_F(BarModelSync, OptInCommandsRunInTheOrderAsked) {
  signInWorkspace("acme", "Acme", "tok-acme");
  sync_control::BarModel& m = make();
  QSignalSpy changed(&events, &events::AppEvents::projectsChanged);
  // The first command is kept from finishing, so an opt-out that did not wait its turn would
  // overtake it and leave the repository opted in.
  velmora.hold("allow");
  m.setAllowed(QStringLiteral("/src/app"), true, QStringLiteral("acme"));
  m.setAllowed(QStringLiteral("/src/app"), false, std::nullopt);
  // Both have read their environments; were they not ordered, the opt-out would run now.
  auto drained = keyring->run([](accounts::KeyringWorker::Place&) {});
  // The empty job is queued behind the work the two commands gave the keyring worker, so by its
  // end that work is done.
  QCoro::waitFor(std::move(drained));
  velmora.release("allow");
  ASSERT_TRUE(waitFor(changed, 2));
  QStringList order = velmora.finished();
  // Readings of the status may finish between the two commands and say nothing about their order.
  order.removeAll(QStringLiteral("status"));
  EXPECT_EQ(order, (QStringList{"allow", "deny"}));
}

}  // namespace
}  // namespace velmora::kit::testing
