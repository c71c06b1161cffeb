/*
 * Checks when the model starts a sync on its own: by the fifteen-minute schedule, and after
 * transcripts have gone quiet. The clock and the timers belong to the fixture, so advance() moves
 * the time and fire() delivers a tick, and nothing happens between the two. Transcript paths enter
 * through transcriptChanged() or the real file watcher, wait as pending files, and leave on a
 * 15-second tick as arguments of one sync run. Settings and watcher options have to be in place
 * before make().
 */
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include "kit/sync_control/testing/bar_fixture.hpp"

namespace velmora::kit::testing {
namespace {

using namespace std::chrono_literals;
using Phase = sync::SyncPhase::Kind;

class BarModelSchedule : public BarFixture {};

TEST_F(BarModelSchedule, AFullSyncIsDue895SecondsAfterTheLastAttemptWhateverStartedIt) {
  QSettings(settingsPath(), QSettings::IniFormat).setValue(QStringLiteral("autoSync"), true);
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  ASSERT_EQ(timers.running(60s), 1);
  struct Step {
    const char* what;
    int advance;
    bool paused;
    bool starts;
  };
  // Counted from the start, the ticks fall at 60, 120, 954, 955 and 955 seconds. The first one
  // syncs, which makes 60 + 895 = 955 the next due time. The pause at 955 holds that sync back
  // without moving it, so the same second starts it once the pause is lifted.
  const Step steps[] = {
      {"first tick, no attempt yet", 60, false, true},
      {"one minute later", 60, false, false},
      {"894 s after the start", 834, false, false},
      {"paused when due", 1, true, false},
      {"895 s after the start", 0, false, true},
  };
  for (const Step& step : steps) {
    advance(step.advance);
    if (m.paused() != step.paused) m.setPaused(step.paused);
    const auto before = velmora.calls("sync").size();
    timers.fire(60s);
    EXPECT_EQ(m.phaseKind() == Phase::Syncing, step.starts) << step.what;
    if (step.starts) {
      ASSERT_TRUE(waitForSync());
    }
    EXPECT_EQ(velmora.calls("sync").size(), before + (step.starts ? 1 : 0)) << step.what;
  }
  // A sync by hand, ten minutes before the tick, moves the next scheduled one.
  advance(300);
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  advance(600);
  timers.fire(60s);
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  advance(295);
  timers.fire(60s);
  EXPECT_EQ(m.phaseKind(), Phase::Syncing);
  ASSERT_TRUE(waitForSync());
  m.setAutoSync(false);
  EXPECT_EQ(timers.running(60s), 0);
}

TEST_F(BarModelSchedule, ATickDuringARunStartsNothing) {
  QSettings(settingsPath(), QSettings::IniFormat).setValue(QStringLiteral("autoSync"), true);
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  velmora.hold("sync");
  timers.fire(60s);
  // 900 seconds is past the 895 of the schedule, so this tick would start a sync if none were
  // running. The held run is what stops it.
  advance(900);
  timers.fire(60s);
  velmora.release("sync");
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(m.phaseKind(), Phase::Idle);  // no queued follow-up either
  EXPECT_EQ(velmora.calls("sync").size(), 1);
}

class BarModelLive : public BarFixture {
 protected:
  QString claude(const QString& name) { return writeFile(QStringLiteral(".claude/projects/p/") + name); }
};

TEST_F(BarModelLive, TranscriptsThatWentQuietSyncTogetherAsTheFilesTheProgramTakes) {
  const QString one = claude("one.jsonl");
  const QString two = claude("two.jsonl");
  const QString sub = writeFile(QStringLiteral(".claude/projects/p/one/subagents/agent-a.jsonl"));
  const QString rollout = writeFile(QStringLiteral(".codex/sessions/2026/01/05/rollout.JSONL"));
  const QString gone = claude("gone.jsonl");
  const QString text = claude("notes.txt");
  const QString outside = writeFile(QStringLiteral("elsewhere/x.jsonl"));
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  EXPECT_EQ(m.watchedRoots().size(), 2);
  for (const QString& path : {one, two, sub, rollout, gone, text, outside}) m.transcriptChanged(path);
  EXPECT_EQ(m.pendingFiles(), 6);  // not the text file
  ASSERT_TRUE(QFile::remove(gone));
  // A file is due after 120 quiet seconds: at 119 the tick does nothing, and one second later it
  // takes them.
  advance(119);
  timers.fire(15s);
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  advance(1);
  timers.fire(15s);
  // The six files leave the list together, but three are never named to the program: the removed
  // one, the subagent's and the one outside the watched folders. Dropping them here keeps them
  // from being tried again on later ticks.
  EXPECT_EQ(m.pendingFiles(), 0);
  ASSERT_TRUE(waitForSync());
  QStringList named = velmora.calls("sync").value(0).split(u'|', Qt::SkipEmptyParts);
  named.removeAll(QStringLiteral("--session"));
  // mid(3) skips `--json`, `logs` and `sync`, which leaves the files. The `.JSONL` ending counts
  // too.
  EXPECT_EQ(named.mid(3), (QStringList{one, two, rollout}));
}

TEST_F(BarModelLive, ATranscriptKeptBeingWrittenSyncsOnlyOnceItGoesQuiet) {
  const QString file = claude("busy.jsonl");
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  QDateTime lastWrite;
  for (int waited = 0; waited < 600; waited += 15) {
    if (waited % 60 == 0) {
      m.transcriptChanged(file);
      lastWrite = now;
    }
    advance(15);
    timers.fire(15s);
    EXPECT_EQ(m.phaseKind(), Phase::Idle) << waited;
  }
  // The last write was at 540 seconds and the loop above ended at 600, so four more ticks reach
  // the 120 quiet seconds. The limit of 300 ends the loop if no sync ever starts. As ticks are 15
  // seconds apart, the start may be up to 15 late, hence the range of 120 to 135.
  while (m.phaseKind() != Phase::Syncing && lastWrite.secsTo(now) < 300) {
    advance(15);
    timers.fire(15s);
  }
  ASSERT_TRUE(m.lastSyncAttemptAt());
  EXPECT_GE(lastWrite.secsTo(*m.lastSyncAttemptAt()), 120);
  EXPECT_LE(lastWrite.secsTo(*m.lastSyncAttemptAt()), 135);
  ASSERT_TRUE(waitForSync());
}

TEST_F(BarModelLive, PauseHoldsTranscriptsBackAndLiveSyncOffKeepsThem) {
  const QString file = claude("one.jsonl");
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = make();
  m.transcriptChanged(file);
  m.setPaused(true);
  advance(300);
  timers.fire(15s);
  EXPECT_EQ(m.pendingFiles(), 1);
  EXPECT_EQ(m.phaseKind(), Phase::Idle);
  m.setPaused(false);
  EXPECT_EQ(m.phaseKind(), Phase::Idle);  // quiet files wait for the next tick
  m.setLiveSync(false);
  EXPECT_TRUE(m.watchedRoots().isEmpty());
  EXPECT_EQ(timers.running(15s), 0);
  EXPECT_EQ(m.pendingFiles(), 1);
  m.setLiveSync(true);
  EXPECT_EQ(timers.running(15s), 1);
  // The file has been quiet for 300 seconds and was kept while live sync was off, so the first
  // tick afterwards sends it without a new write.
  timers.fire(15s);
  EXPECT_EQ(m.phaseKind(), Phase::Syncing);
  ASSERT_TRUE(waitForSync());
}

TEST_F(BarModelLive, AFolderMadeLaterIsWatchedFromTheNextTick) {
  claude("one.jsonl");
  sync_control::BarModel& m = make();
  EXPECT_EQ(m.watchedRoots(), QStringList{QDir(home()).filePath(QStringLiteral(".claude/projects"))});
  ASSERT_TRUE(QDir(home()).mkpath(QStringLiteral(".codex/sessions")));
  timers.fire(15s);
  EXPECT_EQ(m.watchedRoots().size(), 2);
}

TEST_F(BarModelLive, AWriteUnderAWatchedFolderIsCounted) {
  claude("one.jsonl");
  // Must be set before make(), which builds the model from the configuration.
  config.watcherLatency = 0;
  sync_control::BarModel& m = make();
  QSignalSpy ready(&m, &sync_control::BarModel::liveSyncReady);
  m.setLiveSync(true);  // a fresh watcher, whose readiness this test sees
  ASSERT_TRUE(waitFor(ready));
  QSignalSpy status(&m, &sync_control::BarModel::liveSyncStatusChanged);
  claude("two.jsonl");
  while (m.pendingFiles() < 1) ASSERT_TRUE(waitFor(status, static_cast<int>(status.count()) + 1));
  EXPECT_EQ(m.pendingFiles(), 1);
}

}  // namespace
}  // namespace velmora::kit::testing
