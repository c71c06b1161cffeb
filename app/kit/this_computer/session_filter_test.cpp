/*
 * Exercises the filter functions on small hand-built rows, with no program or files behind them. A
 * helper derives each row's id and path from its repository name, so a test states only the fields
 * it cares about. Tables of cases cover single rows; the last tests cover whole lists, their order
 * and their duplicates.
 */
#include "kit/this_computer/session_filter.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::this_computer {
namespace {

sessions::SessionRow filterRow(const QString& repoName, const QString& status, std::optional<QString> branch = {},
                               std::vector<QString> models = {}) {
  // For "app" the row gets the id "id-app" and the path "~/src/app", which the search cases below
  // rely on.
  sessions::SessionRow row;
  row.repoName = repoName;
  row.session.agent = QStringLiteral("claude_code");
  row.session.sessionId = QStringLiteral("id-") + repoName;
  row.session.repo = QStringLiteral("~/src/") + repoName;
  row.session.status = status;
  row.session.models = std::move(models);
  row.branch = std::move(branch);
  return row;
}

TEST(SessionFilter, KeepsExactlyWhatEachTestAllows) {
  // Two models are needed here, because the case that searches across the joining space fails with
  // one.
  const sessions::SessionRow row = filterRow(u"app"_qs, u"would_upload"_qs, u"Feature/Login"_qs, {u"gpt-5-codex"_qs, u"o3"_qs});
  struct Case {
    const char* name;
    SessionFilter filter;
    bool kept;
  };
  const Case cases[] = {
      {"nothing set", {}, true},
      {"project exact", {u"app"_qs, false, {}}, true},
      {"project differs in case", {u"App"_qs, false, {}}, false},
      {"branch in other case", {{}, false, u"feature/login"_qs}, true},
      {"part of a model", {{}, false, u"5-cod"_qs}, true},
      {"models joined by a space", {{}, false, u"codex o3"_qs}, true},
      {"the repository path", {{}, false, u"~/src/"_qs}, true},
      {"the session id", {{}, false, u"ID-APP"_qs}, true},
      {"trailing space matches no field", {{}, false, u"app "_qs}, false},
      {"spaces only", {{}, false, u" "_qs}, true},  // the joined models hold one
      {"opted-in only keeps would_upload", {{}, true, {}}, true},
  };
  // The case name is printed on a failure, since the loop otherwise gives no hint which entry
  // broke.
  for (const Case& c : cases) EXPECT_EQ(c.filter.keeps(row), c.kept) << c.name;
}

TEST(SessionFilter, OptedInOnlyDropsOnlyTheExactWordSkipped) {
  const SessionFilter optedIn{{}, true, {}};
  // Longer statuses that merely begin with "skipped" must pass, so a prefix test in the filter
  // would fail here.
  const std::pair<const char*, bool> statuses[] = {
      {"skipped", false}, {"skipped_unroutable", true}, {"skipped_mixed_workspace", true}, {"unchanged", true}};
  for (const auto& [status, kept] : statuses)
    EXPECT_EQ(optedIn.keeps(filterRow(u"a"_qs, QString::fromUtf8(status))), kept) << status;

  // The filter looks at the status alone, so a row that carries an error is still kept.
  sessions::SessionRow failed = filterRow(u"a"_qs, u"would_upload"_qs);
  failed.error = u"upload failed"_qs;
  EXPECT_TRUE(optedIn.keeps(failed));
}

TEST(SessionFilter, PositionsKeepTheRowsOrder) {
  const std::vector rows{filterRow(u"a"_qs, u"skipped"_qs), filterRow(u"b"_qs, u"unchanged"_qs),
                         filterRow(u"c"_qs, u"skipped"_qs), filterRow(u"d"_qs, u"would_upload"_qs)};
  // Rows 0 and 2 are skipped, which leaves positions 1 and 3 of the original vector, not
  // renumbered ones.
  EXPECT_EQ(filteredPositions(rows, {{}, true, {}}), (std::vector<int>{1, 3}));
  EXPECT_TRUE(filteredPositions(rows, {u"gone"_qs, false, {}}).empty());
}

TEST(SessionFilter, ProjectNamesAreDistinctAndSortedIgnoringCase) {
  const std::vector rows{filterRow(u"zeta"_qs, u"skipped"_qs), filterRow(u"Alpha"_qs, u"skipped"_qs),
                         filterRow(u"beta"_qs, u"skipped"_qs), filterRow(u"zeta"_qs, u"skipped"_qs),
                         filterRow(u"(home)"_qs, u"skipped"_qs)};
  // The second "zeta" is folded into the first, and "Alpha" precedes "beta" whatever its capital.
  EXPECT_EQ(projectNames(rows), (QStringList{u"(home)"_qs, u"Alpha"_qs, u"beta"_qs, u"zeta"_qs}));
}

}  // namespace
}  // namespace velmora::kit::this_computer
