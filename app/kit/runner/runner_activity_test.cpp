/*
 * Feeds RunnerActivity and RunnerBackoff hand-made events, times and run lengths, and compares the
 * resulting state, texts and waits. The clock is not read, so the ages are exact. The first test
 * is one long sequence in which each step builds on the state left by the step before, so its
 * order matters; the others start from a fresh object.
 */
#include "kit/runner/runner_activity.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::runner {
namespace {

using namespace runner_events;

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

TEST(RunnerActivityApply, MovesThroughItsStates) {
  RunnerActivity a;
  EXPECT_EQ(a.lines(RunnerAgent::Claude, t0), QStringList{"Runner stopped"});
  // Leaves an error behind so that the next step can show Started clearing it.
  a.exited(QStringLiteral("boom"));
  a.apply(Started{}, t0);
  EXPECT_TRUE(a.running);
  EXPECT_EQ(a.lastError, std::nullopt);
  EXPECT_EQ(a.lines(RunnerAgent::Codex, t0), QStringList{"Waiting for jobs (Codex)"});

  a.apply(Claimed{QStringLiteral("j1"), QStringLiteral("answer"), std::nullopt, QStringLiteral("m")}, t0);
  EXPECT_EQ(a.current, (RunnerActivity::Current{QStringLiteral("j1"), QStringLiteral("answer"), QStringLiteral("m"), t0}));
  // An Error does not end the job: the job line stays and the warning is added below it.
  a.apply(Error{QStringLiteral("hiccup")}, t0);
  EXPECT_TRUE(a.current.has_value());
  EXPECT_EQ(a.lines(RunnerAgent::Claude, t0),
            (QStringList{QString::fromUtf8("Running an answer job with Claude Code\u2026"),
                         QString::fromUtf8("\u26A0\uFE0E hiccup")}));

  // The tokens add up to 1200 + 34 = 1234, and the success also clears "hiccup".
  a.apply(Done{QStringLiteral("j1"), QStringLiteral("answer"), 3.0, 1200, 34}, t0);
  EXPECT_EQ(a.current, std::nullopt);
  EXPECT_EQ(a.completed, 1);
  EXPECT_EQ(a.lastError, std::nullopt);
  EXPECT_EQ(a.lastDone, (RunnerActivity::Finished{QStringLiteral("answer"), t0, 1234}));
  // The locale is named because the separator in 1,234 depends on it; 120 s / 60 gives the 2
  // minutes.
  EXPECT_EQ(a.lines(RunnerAgent::Claude, t0.addSecs(120), QLocale(QLocale::English, QLocale::UnitedStates)),
            (QStringList{"Waiting for jobs (Claude Code)", QString::fromUtf8("Last job done 2 min ago \u00B7 1,234 tokens")}));

  a.apply(Claimed{QStringLiteral("j2"), QStringLiteral("x"), std::nullopt, std::nullopt}, t0);
  a.apply(Failed{QStringLiteral("j2"), QStringLiteral("failed")}, t0);
  EXPECT_EQ(a.failed, 1);
  EXPECT_EQ(a.lastError, QStringLiteral("Last job failed: failed"));
  a.exited(std::nullopt);
  EXPECT_EQ(a.lastError, QStringLiteral("Last job failed: failed"));
  EXPECT_FALSE(a.running);

  a.apply(Started{}, t0);
  // The name inside Other looks like a known event, but the handler is picked by type and changes
  // nothing.
  a.apply(Other{QStringLiteral("Started")}, t0);
  a.apply(Stopped{}, t0);
  EXPECT_FALSE(a.running);
  EXPECT_EQ(a.completed, 1);
}

TEST(RunnerActivityApply, ClaimedDoesNotClearTheLastError) {
  RunnerActivity a;
  a.exited(QStringLiteral("gone"));
  // No Started came before, so `running` is false, yet the first line below still names the job.
  a.apply(Claimed{QString(), QStringLiteral("job"), std::nullopt, std::nullopt}, t0);
  EXPECT_EQ(a.lastError, QStringLiteral("gone"));
  EXPECT_EQ(a.lines(RunnerAgent::Codex, t0).first(), QString::fromUtf8("Running a job job with Codex\u2026"));
}

TEST(RunnerActivityLines, ArticleFollowsTheKindsFirstLetter) {
  const struct {
    const char* kind;
    const char* article;
  } cases[] = {{"Answer", "an"}, {"eval", "an"}, {"Ingest", "an"}, {"yarn", "a"}, {"9x", "a"}, {"", "a"}, {"umbrella", "an"}};
  for (const auto& c : cases) {
    RunnerActivity a;
    a.current = RunnerActivity::Current{QString(), QString::fromLatin1(c.kind), std::nullopt, t0};
    // The space after the article matters: without it, an expected "a" would also match "an".
    EXPECT_TRUE(a.lines(RunnerAgent::Claude, t0).first().startsWith(QStringLiteral("Running ") + QLatin1String(c.article) + u' '))
        << c.kind;
  }
}

// The values sit on both sides of each limit: 59,900 ms is cut to 59 s and stays "just now", and
// 86,399 s / 3600 is cut to 23 h. The negative one stands for a date in the future.
TEST(RunnerActivityAgo, BoundariesOfEachUnit) {
  const struct {
    qint64 msecs;
    const char* text;
  } cases[] = {{59'900, "just now"},   {-5'000, "just now"},      {60'000, "1 min ago"},   {3'599'000, "59 min ago"},
               {3'600'000, "1 h ago"}, {86'399'000, "23 h ago"}, {86'400'000, "1 d ago"}};
  for (const auto& c : cases) {
    EXPECT_EQ(RunnerActivity::ago(t0, t0.addMSecs(c.msecs)), QString::fromLatin1(c.text)) << c.msecs;
  }
}

TEST(RunnerBackoffNext, DoublesForShortRunsAndRestartsAfterALongOne) {
  RunnerBackoff backoff;
  std::vector<double> waits;
  for (int i = 0; i < 8; ++i) waits.push_back(backoff.next(10));
  EXPECT_EQ(waits, (std::vector<double>{5, 10, 20, 40, 80, 160, 300, 300}));
  // Exactly 120 s still counts as a short run and stays at the cap.
  EXPECT_EQ(backoff.next(120), 300);
  EXPECT_EQ(backoff.next(120.5), 5);
  // The long run cleared the count and was then counted itself, hence 1 and not 0.
  EXPECT_EQ(backoff.failures, 1);
  backoff.reset();
  EXPECT_EQ(backoff.next(1), 5);
}

}  // namespace
}  // namespace velmora::kit::runner
