/*
 * Checks the merging, opt-in and ordering of repository rows, and the path helpers behind them.
 * The table cases compare a reduced row in order, so each also checks the sort. Latest activity
 * has its own test, because the reduced row leaves it out.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/synced_sessions/repo_summary.hpp"
#include "kit/synced_sessions/testing/iso_time.hpp"

#include <QDir>

#include <gtest/gtest.h>

namespace velmora::kit::sessions {
namespace {

// A fixed home passed to the code under test keeps the expansion cases independent of the
// machine's real home folder.
const QString kHome = u"/Users/me"_qs;

// Agent and id are the same for each session, so cases differ only in repository and end time. The
// end time stays raw text, which lets a case pass something that is no date, such as "never".
cli::SyncedSession in(const char* repo, std::optional<const char*> endedAt = std::nullopt) {
  cli::SyncedSession s;
  s.agent = u"codex"_qs;
  s.sessionId = u"x"_qs;
  s.repo = QString::fromUtf8(repo);
  if (endedAt) s.endedAt = QString::fromLatin1(*endedAt);
  return s;
}

// The fields of a summary that the table compares. The date is dropped, so it shows only through
// the position of a row.
struct Line {
  QString path;
  std::int64_t sessions;
  bool optedIn;
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed row as
// path:sessions:optedIn.
void PrintTo(const Line& line, std::ostream* out) { *out << line.path.toStdString() << ":" << line.sessions << ":" << line.optedIn; }

std::vector<Line> lines(const std::vector<RepoSummary>& summaries) {
  std::vector<Line> out;
  for (const auto& s : summaries) out.push_back({s.path, s.sessions, s.optedIn});
  return out;
}

TEST(RepoSummary, Summarises) {
  const struct {
    const char* name;
    std::vector<cli::SyncedSession> sessions;
    std::vector<QString> allowed;
    std::vector<Line> expected;
  } cases[] = {
      {"tilde and absolute merge", {in("~/code/app"), in("/Users/me/code/app")}, {}, {{u"/Users/me/code/app"_qs, 2, false}}},
      {"home", {in("~")}, {}, {{kHome, 1, false}}},
      {"empty repo adds nothing", {in("")}, {}, {}},
      {"roots and paths below them",
       {in("/Users/me/code/app", "2026-01-02T00:00:00Z"), in("/Users/me/other", "2026-01-03T00:00:00Z")},
       {u"/Users/me/code"_qs},
       {{u"/Users/me/code/app"_qs, 1, true}, {u"/Users/me/code"_qs, 0, true}, {u"/Users/me/other"_qs, 1, false}}},
      {"a sibling with the root as prefix", {in("/Users/me/codebase")}, {u"/Users/me/code"_qs}, {{u"/Users/me/code"_qs, 0, true}, {u"/Users/me/codebase"_qs, 1, false}}},
      {"a root with a trailing slash", {in("/Users/me/code/app")}, {u"/Users/me/code/"_qs}, {{u"/Users/me/code/app"_qs, 1, true}, {u"/Users/me/code/"_qs, 0, true}}},
      {"a tilde root stays its own", {in("~/code")}, {u"~/code"_qs}, {{u"~/code"_qs, 0, true}, {u"/Users/me/code"_qs, 1, false}}},
      {"undated after dated, then names",
       {in("/r/beta", "2026-01-01T00:00:00Z"), in("/r/alpha", "2026-01-01T00:00:00Z"), in("/r/undated", "never"), in("/r/aaa")},
       {},
       {{u"/r/alpha"_qs, 1, false}, {u"/r/beta"_qs, 1, false}, {u"/r/aaa"_qs, 1, false}, {u"/r/undated"_qs, 1, false}}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(RepoSummary::summarise(c.sessions, c.allowed, kHome)), c.expected) << c.name;
}

// The latest time stands second of three, so keeping either the first or the last one seen would
// fail. It beats its neighbour by 500 ms only, so the fraction has to survive parsing.
TEST(RepoSummary, TheLatestEndTimeWins) {
  const auto summaries = RepoSummary::summarise({in("/r/app", "2026-01-02T03:04:05Z"), in("/r/app", "2026-01-02T03:04:05.500Z"),
                                                 in("/r/app", "2026-01-01T00:00:00Z")},
                                                {}, kHome);
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].lastActivity, isoTime("2026-01-02T03:04:05.500Z"));
}

TEST(RepoSummary, NamesAndPaths) {
  // `name` compares with the real home folder of the process, so kHome would not do here.
  EXPECT_EQ((RepoSummary{QDir::homePath(), 0, false, {}}).name(), u"(home)");
  EXPECT_EQ((RepoSummary{u"/a/b/"_qs, 0, false, {}}).name(), u"b");
  EXPECT_EQ(RepoSummary::expand(u"~"_qs, kHome), kHome);
  EXPECT_EQ(RepoSummary::expand(u"~/x"_qs, kHome), u"/Users/me/x");
  EXPECT_EQ(RepoSummary::expand(u"~x"_qs, kHome), u"~x");
  EXPECT_TRUE(RepoSummary::isInside(u"/a/b"_qs, u"/a/b"_qs));
  EXPECT_TRUE(RepoSummary::isInside(u"/a/b/c"_qs, u"/a/b/"_qs));
  EXPECT_FALSE(RepoSummary::isInside(u"/a/bc"_qs, u"/a/b"_qs));
  EXPECT_FALSE(RepoSummary::isInside(u"/A/b"_qs, u"/a"_qs));
}

}  // namespace
}  // namespace velmora::kit::sessions
