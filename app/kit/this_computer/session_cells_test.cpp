/*
 * Checks the texts of the session cells, the choice of badge when several states compete, and the
 * boundary for "just now" in relative times. Expected texts that depend on number or date format
 * use a fixed US English locale, so the results do not follow the machine's settings.
 */
#include "kit/this_computer/session_cells.hpp"

#include <gtest/gtest.h>

#include "kit/dates/relative_time.hpp"

namespace velmora::kit::this_computer {
namespace {

// Fixes 3 turns and 1 tool call, so the cases differ only in their totals.
cli::SyncedSession cellsSession(std::optional<cli::SyncedSession::Totals> totals) {
  cli::SyncedSession session;
  session.turns = 3;
  session.toolCalls = 1;
  session.totals = totals;
  return session;
}

TEST(SessionCells, UsageTokensAndCostFollowTheTotals) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  // The five counts add up to 1200 + 950 + 10 + 20 + 5 = 2185, shown as "2.2K", while the usage
  // text takes only the first two.
  cli::SyncedSession::Totals noCost{1200, 950, 10, 20, 5, std::nullopt};
  // A cost of zero is a known cost: it must read "$0.00", whereas noCost gives the dash and no
  // price in the usage text.
  cli::SyncedSession::Totals free = noCost;
  free.costUsd = 0.0;
  cli::SyncedSession::Totals paid = noCost;
  paid.costUsd = 1234.5;
  struct Case {
    std::optional<cli::SyncedSession::Totals> totals;
    const char* usage;
    const char* tokens;
    const char* cost;
  };
  const Case cases[] = {
      {std::nullopt, "3 turns \u00b7 1 tool calls", "0", "\u2014"},
      {noCost, "3 turns \u00b7 1 tool calls \u00b7 in 1.2K / out 950 tokens", "2.2K", "\u2014"},
      {free, "3 turns \u00b7 1 tool calls \u00b7 in 1.2K / out 950 tokens \u00b7 $0.00", "2.2K", "$0.00"},
      {paid, "3 turns \u00b7 1 tool calls \u00b7 in 1.2K / out 950 tokens \u00b7 $1,234.50", "2.2K", "$1,234.50"},
  };
  for (const Case& c : cases) {
    const cli::SyncedSession session = cellsSession(c.totals);
    EXPECT_EQ(SessionCells::usage(session, us), QString::fromUtf8(c.usage));
    EXPECT_EQ(SessionCells::tokens(session), QString::fromUtf8(c.tokens));
    EXPECT_EQ(SessionCells::cost(session, us), QString::fromUtf8(c.cost));
  }
}

// "Codex" with a capital falls to the other label, which shows that the comparison is
// case-sensitive.
TEST(SessionCells, AgentIsCodexOnlyForTheExactWord) {
  const std::pair<const char*, const char*> agents[] = {
      {"codex", "Codex"}, {"claude_code", "Claude Code"}, {"Codex", "Claude Code"}, {"", "Claude Code"}};
  for (const auto& [agent, label] : agents) {
    cli::SyncedSession session;
    session.agent = QString::fromUtf8(agent);
    EXPECT_EQ(SessionCells::agent(session), QString::fromUtf8(label)) << agent;
  }
}

// The rows hold conflicting facts on purpose: being skipped wins over an error, an error wins over
// a ledger entry, and a ledger entry wins over pending.
TEST(SyncBadge, OnePerStatusInTheStatusOrder) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  // Given in local time, so the conversion inside dateTime leaves it at 15:41 in whatever time
  // zone the test runs.
  const QDateTime at(QDate(2026, 3, 4), QTime(15, 41), Qt::LocalTime);
  sessions::SessionRow skippedWithError;
  skippedWithError.session.status = u"skipped"_qs;
  skippedWithError.error = u"boom"_qs;
  sessions::SessionRow failedAndSynced;
  failedAndSynced.session.status = u"would_upload"_qs;
  failedAndSynced.error = u"storage is down"_qs;
  failedAndSynced.ledger = sessions::SessionLedger::Entry{at, {}, {}, {}};
  // The same row without its error, so the ledger entry alone now decides the badge.
  sessions::SessionRow synced = failedAndSynced;
  synced.error.reset();
  sessions::SessionRow pending;
  pending.session.status = u"would_upload"_qs;

  EXPECT_EQ(SyncBadge::of(skippedWithError, us),
            (SyncBadge{u"Not opted in"_qs, SyncBadge::Look::Dashed, u"minus-circle"_qs,
                       u"This repository is not opted in, so this session never uploads"_qs}));
  EXPECT_EQ(SyncBadge::of(failedAndSynced, us),
            (SyncBadge{u"Error"_qs, SyncBadge::Look::Danger, u"warning"_qs, u"storage is down"_qs}));
  EXPECT_EQ(SyncBadge::of(synced, us).text, u"Synced"_qs);
  EXPECT_EQ(SyncBadge::of(synced, us).help, u"Synced "_qs + SessionCells::dateTime(at, us));
  // Matches only the digits, which leaves out how the locale separates and writes the PM mark.
  EXPECT_TRUE(SyncBadge::of(synced, us).help.contains(u"3:41"_qs));
  EXPECT_EQ(SyncBadge::of(pending, us),
            (SyncBadge{u"Pending"_qs, SyncBadge::Look::Warn, u"clock-history"_qs, u"Opted in; uploads on the next sync"_qs}));
}

// The current time is passed in, so the limits are tested exactly: 59 seconds ago is still "just
// now", 61 seconds ago is not, and an hour ahead counts as now.
TEST(RelativeTime, JustNowUnderAMinuteAndForTheFuture) {
  const dates::RelativeTime relative(QLocale(QLocale::English, QLocale::UnitedStates));
  const QDateTime now(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
  EXPECT_EQ(relative.text(now.addSecs(-59), now), u"just now"_qs);
  EXPECT_EQ(relative.text(now.addSecs(3600), now), u"just now"_qs);
  EXPECT_NE(relative.text(now.addSecs(-61), now), u"just now"_qs);
  // 300 seconds are 5 minutes; only the number is checked, not the wording around it.
  EXPECT_TRUE(relative.text(now.addSecs(-300), now).contains(u"5"_qs));
}

}  // namespace
}  // namespace velmora::kit::this_computer
