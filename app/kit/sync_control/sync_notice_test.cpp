/*
 * Checks the notification texts against hand-made reports, comparing title and body together.
 */
#include "kit/sync_control/sync_notice.hpp"

#include <gtest/gtest.h>

#include "kit/cli_records/sync_report.hpp"

namespace velmora::kit::sync_control {
namespace {

// Sets just the two fields these cases vary; the project name is expected to come from the
// repository path.
cli::SyncedSession session(const QString& repo, const QString& status) {
  cli::SyncedSession s;
  s.repo = repo;
  s.status = status;
  return s;
}

// Zeta comes first and twice in the report, yet the body reads "alpha, zeta"; beta and gamma were
// not uploaded and stay out.
TEST(BarSyncNotice, NamesTheUploadedProjectsOnceEachInOrder) {
  cli::SyncReport report;
  report.sessions = {session("/src/zeta", "uploaded"), session("/src/alpha", "uploaded"),
                     session("/src/zeta", "uploaded"), session("/src/beta", "unchanged"),
                     session("/src/gamma", "skipped")};
  EXPECT_EQ(uploadNotice(3, report), (Notice{"Synced 3 agent sessions", "alpha, zeta"}));
}

// The title follows the count passed in, even when the report has no sessions.
TEST(BarSyncNotice, CountsInTheTitleAndSaysUpToDateWithoutNames) {
  const cli::SyncReport empty;
  EXPECT_EQ(uploadNotice(1, empty), (Notice{"Synced 1 agent session", "Velmora is up to date."}));
  EXPECT_EQ(uploadNotice(12, empty).title, u"Synced 12 agent sessions");
  EXPECT_EQ(failureNotice("boom"), (Notice{"Velmora sync failed", "boom"}));
}

}  // namespace
}  // namespace velmora::kit::sync_control
