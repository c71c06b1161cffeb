/*
 * Takes the sync state through its transitions and checks the phase, the flags and the texts built
 * from them. Times are offsets from one fixed instant, and the locale is passed in, so the wording
 * does not depend on the machine. The expected strings also pin down behaviour the state gets from
 * its helpers: how a failure is worded, scrubbed and hinted at, and how elapsed time reads in
 * three languages.
 */
#include "kit/sync/sync_state.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::sync {
namespace {

const QDateTime kStateStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(SyncStateTransitions, BeginSucceedAndFail) {
  SyncState s;
  EXPECT_EQ(s, SyncState{});
  EXPECT_TRUE(s.begin());
  // The refused call leaves the phase as it was, so the run in progress goes on.
  EXPECT_FALSE(s.begin());
  EXPECT_TRUE(s.isSyncing());
  // With an empty error text there is no line to quote, so the message tells how the program
  // ended.
  s.fail(cli::CLIResult{2, {}, QString()});
  EXPECT_EQ(s.errorMessage(), QStringLiteral("velmora exited with status 2"));
  EXPECT_FALSE(s.needsSignIn);
  // A child a signal ended did not exit with that number.
  s.fail(cli::CLIResult{9, {}, QString(), true});
  EXPECT_EQ(s.errorMessage(), QStringLiteral("velmora was ended by signal 9"));
  // An error does not block the next run; only a running phase does.
  EXPECT_TRUE(s.begin());

  cli::SyncReport report;
  report.uploaded = 3;
  s.succeed(report, kStateStart);
  EXPECT_EQ(s.phase, SyncPhase::idle());
  EXPECT_EQ(s.lastReport, report);
  EXPECT_EQ(s.lastSyncAt, kStateStart);
}

TEST(SyncStateTransitions, NotLoggedInNeedsSignInUntilSuccessOrSignIn) {
  // The same condition in two shapes: a plain line in another letter case, and a JSON object whose
  // error text names the login command.
  for (const char* standardError : {"error: Not Logged In\n", "{\"error\":\"run `velmora login` first\"}\n"}) {
    SyncState s;
    s.fail(cli::CLIResult{2, {}, QString::fromUtf8(standardError)});
    EXPECT_TRUE(s.needsSignIn) << standardError;
    s.fail(cli::CLIResult{1, {}, QStringLiteral("error: network down\n")});
    // A network failure says nothing about the login, so the flag from the first failure must
    // survive it.
    EXPECT_TRUE(s.needsSignIn);
    // The message is shown without its "error: " prefix and line end.
    EXPECT_EQ(s.errorMessage(), QStringLiteral("network down"));
    s.signedIn();
    EXPECT_FALSE(s.needsSignIn);
    EXPECT_EQ(s.phase, SyncPhase::idle());
  }
  SyncState s;
  // The flag is set with no error present, so its clearing below is due to the success alone.
  s.requireSignIn();
  s.succeed(cli::SyncReport{}, kStateStart);
  EXPECT_FALSE(s.needsSignIn);
}

TEST(SyncStateTransitions, MessagesAreScrubbedAndSignedInKeepsARun) {
  SyncState s;
  s.fail(QStringLiteral("could not read report: Bearer abcdefgh12345678"));
  ASSERT_TRUE(s.errorMessage());
  // Only the two ends are checked: the words before the token stay readable and the text closes
  // with bullets. What the mask does in between is left open.
  EXPECT_TRUE(s.errorMessage()->startsWith(u"could not read report: Bearer "));
  EXPECT_TRUE(s.errorMessage()->endsWith(QString::fromUtf8("\u2022\u2022\u2022")));
  EXPECT_TRUE(s.begin());
  // Signing in may happen while a run is going on, and must not turn that run idle.
  s.signedIn();
  EXPECT_TRUE(s.isSyncing());
}

TEST(SyncStateValues, ErrorHintForOptInFileErrors) {
  SyncState s;
  EXPECT_EQ(s.errorHint(), std::nullopt);
  s.fail(cli::CLIResult{1, {}, QStringLiteral("error: the opt-in file was written by a newer velmora\n")});
  // The hint is a text of its own with advice, not a copy of the failure message.
  EXPECT_EQ(s.errorHint(), QStringLiteral("Written by a newer velmora. Update Velmora, then Sync Now."));
}

TEST(SyncStateValues, LastSyncLineInTheLocalesWords) {
  SyncState s;
  EXPECT_EQ(s.lastSyncLine(kStateStart, kEnglish), u"Not synced yet");
  s.succeed(cli::SyncReport{}, kStateStart);
  // 59 s and 60 s lie on either side of the one-minute edge, and -30 s stands for a clock set
  // back. "just now" and "Last sync" stay English in each locale, because only the elapsed time
  // comes from the formatter.
  const struct {
    const char* locale;
    qint64 seconds;
    const char* line;
  } cases[] = {
      {"en_US", 59, "Last sync just now"},
      {"en_US", -30, "Last sync just now"},
      {"en_US", 60, "Last sync 1 minute ago"},
      {"en_US", 300, "Last sync 5 minutes ago"},
      {"en_US", 7200, "Last sync 2 hours ago"},
      {"en_US", 86400 * 3, "Last sync 3 days ago"},
      {"en_US", 86400 * 14, "Last sync 2 weeks ago"},
      {"de_DE", 59, "Last sync just now"},
      {"de_DE", 300, "Last sync vor 5 Minuten"},
      {"de_DE", 7200, "Last sync vor 2 Stunden"},
      {"de_DE", 86400 * 3, "Last sync vor 3 Tagen"},
      {"ar_EG", 300, "Last sync قبل ٥ دقائق"},
      {"ar_EG", 7200, "Last sync قبل ساعتين"},
      {"ar_EG", 86400 * 3, "Last sync قبل ٣ أيام"},
  };
  for (const auto& c : cases) {
    // The locale names are plain ASCII, while the expected lines hold Arabic and must be decoded
    // as UTF-8.
    EXPECT_EQ(s.lastSyncLine(kStateStart.addSecs(c.seconds), QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.line))
        << c.locale << " " << c.seconds;
  }
}

// A report of `statuses`, one session a status.
cli::SyncReport reportOf(std::initializer_list<const char*> statuses) {
  cli::SyncReport report;
  for (const char* status : statuses) {
    cli::SyncedSession session;
    // The position serves as the id, so the sessions of one report differ: "0", "1" and so on.
    session.sessionId = QString::number(report.sessions.size());
    session.status = QString::fromLatin1(status);
    report.sessions.push_back(session);
  }
  return report;
}

// A cancelled run that sent sessions says so until a run succeeds; one that sent none, or
// said nothing, leaves the line as it was.
TEST(SyncStateValues, ACancelledRunSaysWhatItSent) {
  // Of the four statuses in the first row only "uploaded" and "unchanged" count, which gives 2. A
  // single session drops the plural s, and rows that sent nothing fall back to the earlier sync or
  // to none.
  const struct {
    std::optional<cli::SyncReport> report;
    bool syncedBefore;
    qint64 seconds;  // after the cancel
    const char* line;
  } cases[] = {
      {reportOf({"uploaded", "unchanged", "failed", "skipped"}), false, 10, "Sync cancelled just now: 2 sessions sent"},
      {reportOf({"uploaded"}), true, 300, "Sync cancelled 5 minutes ago: 1 session sent"},
      {reportOf({"failed", "would_upload"}), false, 10, "Not synced yet"},
      {reportOf({}), true, 10, "Last sync 1 minute ago"},
      {std::nullopt, false, 10, "Not synced yet"},
      {std::nullopt, true, 10, "Last sync 1 minute ago"},
  };
  for (const auto& c : cases) {
    SyncState s;
    // The earlier sync lies 50 s before the cancel. Read 10 s after the cancel it is 60 s old,
    // hence "1 minute ago" in the rows that sent nothing.
    if (c.syncedBefore) s.succeed(reportOf({"uploaded"}), kStateStart.addSecs(-50));
    ASSERT_TRUE(s.begin());
    s.cancel(c.report, kStateStart);
    EXPECT_EQ(s.phase, SyncPhase::idle());
    EXPECT_EQ(s.errorMessage(), std::nullopt);
    EXPECT_EQ(s.lastSyncLine(kStateStart.addSecs(c.seconds), kEnglish), QString::fromUtf8(c.line)) << c.line;
  }

  SyncState s;
  // No run was begun here: cancel does not ask for one and records what it is given.
  s.cancel(reportOf({"uploaded", "uploaded"}), kStateStart);
  EXPECT_EQ(s.lastReport, reportOf({"uploaded", "uploaded"}));  // its summary is of what it did
  ASSERT_TRUE(s.begin());
  s.succeed(reportOf({}), kStateStart.addSecs(120));
  // The success came 10 s before this moment. The cancelled run is gone, so the line speaks of the
  // sync alone.
  EXPECT_EQ(s.lastSyncLine(kStateStart.addSecs(130), kEnglish), u"Last sync just now");
}

TEST(SyncStateValues, AnotherSyncRunningIsNoFailureAndLastsUntilTheNextRun) {
  SyncState s;
  s.succeed(reportOf({"uploaded"}), kStateStart);
  ASSERT_TRUE(s.begin());
  s.deferToAnotherSync();
  EXPECT_EQ(s.phase, SyncPhase::idle());
  EXPECT_EQ(s.errorMessage(), std::nullopt);
  EXPECT_EQ(s.notice(), u"Another sync is running");
  // The deferred run leaves the time of the last success untouched, so the line still counts from
  // there.
  EXPECT_EQ(s.lastSyncLine(kStateStart.addSecs(10), kEnglish), u"Last sync just now");
  ASSERT_TRUE(s.begin());
  // Beginning a run removes the notice at once, before it is known how that run ends.
  EXPECT_EQ(s.notice(), std::nullopt);
}

TEST(AutoSyncIsDue, FromFiveSecondsBeforeTheInterval) {
  EXPECT_TRUE(AutoSync::isDue(std::nullopt, kStateStart));
  // The limit is 900 - 5 = 895 s, so 894 s is the last whole second that is still too early.
  EXPECT_FALSE(AutoSync::isDue(kStateStart, kStateStart.addSecs(894)));
  EXPECT_TRUE(AutoSync::isDue(kStateStart, kStateStart.addSecs(895)));
}

}  // namespace
}  // namespace velmora::kit::sync
