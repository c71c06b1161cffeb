/*
 * Checks which projects count as followers and how the question is worded, using projects built in
 * memory, so no program runs and no file is read. The helpers make projects with just the fields
 * these tests need. The expected texts are spelled out in full, so a change of wording in the
 * question must be made here too.
 */
#include "kit/sync_control/default_change.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::sync_control {
namespace {

cli::SyncedProject project(const QString& path, std::optional<QString> explicitWorkspace, const QString& effective) {
  cli::SyncedProject p;
  p.path = path;
  p.explicitWorkspace = std::move(explicitWorkspace);
  p.effective = effective;
  return p;
}

// Numbers the paths from 1, so the last one carries the count: 20 projects end at /home/u/r20,
// which shows as ~/r20 with /home/u as home. None has a workspace of its own, so all of them are
// followers.
std::vector<cli::SyncedProject> homeProjects(int count) {
  std::vector<cli::SyncedProject> list;
  for (int i = 1; i <= count; ++i) list.push_back(project(QStringLiteral("/home/u/r%1").arg(i), std::nullopt, "default"));
  return list;
}

TEST(BarDefaultChange, FollowersHaveNoWorkspaceOfTheirOwnOrTheDefault) {
  // /a follows for want of its own workspace, though its effective one is acme; /b names the
  // default; /d is auto and resolves to it. /c and /e name and use another workspace, so they stay
  // out.
  const std::vector<cli::SyncedProject> projects{
      project("/a", std::nullopt, "acme"),     project("/b", QStringLiteral("default"), "default"),
      project("/c", QStringLiteral("acme"), "acme"), project("/d", QStringLiteral("auto"), "default"),
      project("/e", QStringLiteral("beta"), "beta")};
  QStringList paths;
  for (const auto& follower : defaultFollowers(projects)) paths << follower.path;
  EXPECT_EQ(paths, (QStringList{"/a", "/b", "/d"}));
}

TEST(BarDefaultChange, ListsAtMostTwentyFollowersAndCountsTheRest) {
  struct Case {
    int followers;
    QString lastLine;
  };
  // Covers both sides of the limit: 20 fits exactly and ends with a path, 21 is the first count to
  // need the closing line.
  const Case cases[] = {{20, QStringLiteral("~/r20")}, {21, QStringLiteral("\u2026 and 1 more.")},
                        {45, QStringLiteral("\u2026 and 25 more.")}};
  for (const Case& c : cases) {
    const platform::Question question =
        defaultChangeQuestion(QStringLiteral("acme"), homeProjects(c.followers), QStringLiteral("/home/u"));
    const QStringList lines = question.informative.split(u'\n');
    EXPECT_EQ(lines.first(), u"These repositories send to the default workspace and will move with it:");
    EXPECT_EQ(lines.last(), c.lastLine) << c.followers;
    // One heading, the listed paths, then the closing line if there is one: 21 lines for 20
    // followers, 22 for both 21 and 45.
    EXPECT_EQ(lines.size(), 1 + std::min(c.followers, 20) + (c.followers > 20 ? 1 : 0));
  }
}

TEST(BarDefaultChange, NamesTheTargetAndTheButtons) {
  const platform::Question none = defaultChangeQuestion(std::nullopt, {}, QStringLiteral("/home/u"));
  EXPECT_EQ(none.message, u"Change the default workspace to no workspace (the default token is not set)?");
  EXPECT_EQ(none.informative, u"No repository currently sends to the default workspace.");
  EXPECT_EQ(none.buttons, QStringList{QStringLiteral("Change Default")});
  // The question never sets this, so it checks the default that Question supplies.
  EXPECT_EQ(none.cancel, u"Cancel");
  EXPECT_EQ(defaultChangeQuestion(QStringLiteral("acme"), {}, {}).message, u"Change the default workspace to workspace acme?");
}

}  // namespace
}  // namespace velmora::kit::sync_control
