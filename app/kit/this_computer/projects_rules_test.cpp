/*
 * Checks the page's wording and pin rules on hand-built projects, without a model or a running
 * program. The cases share one project rooted at /home/me/src and vary the fields a rule reads,
 * mostly in tables whose failure messages name the case. Sentences are compared in full, so a
 * change of wording in the rules has to be made here as well.
 */
#include "kit/this_computer/projects_rules.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::this_computer {
namespace {

// Starts from a project with just a root and sets only the effective workspace, so each test adds
// the optional fields it is about.
cli::SyncedProject rulesProject(const QString& effective) {
  cli::SyncedProject project = cli::SyncedProject::rootOnly(u"/home/me/src"_qs);
  project.effective = effective;
  return project;
}

// The effective workspace stays "w1" throughout while the own one varies, which shows that the
// selection follows the explicit choice and not where sessions end up.
TEST(ProjectsRules, PickerListsAutomaticDefaultTheSignInsAndAnUnknownOwnWorkspace) {
  const std::vector<accounts::SavedWorkspace> saved{{u"w1"_qs, u"Acme"_qs}, {u"w2"_qs, u"R&D"_qs}};
  const std::vector<PickerItem> base{{u"Automatic"_qs, u"auto"_qs}, {u"Default"_qs, u"default"_qs},
                                     {u"Acme"_qs, u"w1"_qs}, {u"R&D"_qs, u"w2"_qs}};
  struct Case {
    std::optional<QString> own;
    QString chosen;
    // True when the picker must end with an item beyond the base list, as only "gone" requires.
    bool extra;
  };
  const Case cases[] = {
      {std::nullopt, u"auto"_qs, false},
      {u"default"_qs, u"default"_qs, false},
      {u"w2"_qs, u"w2"_qs, false},
      {u"gone"_qs, u"gone"_qs, true},
  };
  for (const Case& c : cases) {
    cli::SyncedProject project = rulesProject(u"w1"_qs);
    project.explicitWorkspace = c.own;
    std::vector<PickerItem> expected = base;
    if (c.extra) expected.push_back({u"gone (not signed in)"_qs, u"gone"_qs});
    // Compares whole items in order, because the page selects by index.
    EXPECT_EQ(workspaceChoices(project, saved), expected) << c.chosen.toStdString();
    EXPECT_EQ(chosenWorkspace(project), c.chosen);
  }
}

// Several cases set two competing fields to pin down the precedence: an own workspace beats
// "unroutable", and an inherited one beats the route reason "org".
TEST(ProjectsRules, HintsInTheirOrder) {
  struct Case {
    const char* name;
    QString effective;
    std::optional<QString> own;
    std::optional<QString> reason;
    std::optional<QString> inherited;
    // Empty means no hint at all, as for "default" and for a project with its own workspace.
    QStringList sentences;
    bool pinProject;
  };
  const Case cases[] = {
      {"default", u"default"_qs, {}, {}, {}, {}, false},
      {"own workspace wins", u"unroutable"_qs, u"w1"_qs, {}, {}, {}, false},
      {"held without reason", u"unroutable"_qs, {}, {}, {}, {u"Held: a route cannot read this repository."_qs}, true},
      {"held with reason", u"unroutable"_qs, {}, u"two remotes"_qs, {}, {u"Held: two remotes."_qs}, true},
      {"inherited wins", u"w1"_qs, {}, u"org"_qs, u"~/src"_qs, {u"Sent to w1 from ~/src."_qs}, false},
      {"by route", u"w1"_qs, {}, u"org"_qs, {}, {u"Sent to w1 by route org."_qs}, false},
      {"empty reason counts as none", u"w1"_qs, {}, u""_qs, {}, {u"No route matches: sessions go to the default workspace."_qs}, false},
  };
  for (const Case& c : cases) {
    cli::SyncedProject project = rulesProject(c.effective);
    project.explicitWorkspace = c.own;
    project.routeReason = c.reason;
    project.inheritedFrom = c.inherited;
    const RouteHint hint = routeHint(project);
    EXPECT_EQ(hint.sentences, c.sentences) << c.name;
    // Only held projects ask for the pin menu, whether or not a reason is known.
    EXPECT_EQ(hint.pinProject, c.pinProject) << c.name;
  }
}

TEST(ProjectsRules, PerRepositoryFoldersListTheirRepositoriesAndPinOnlyUnroutableOnes) {
  cli::SyncedProject project = rulesProject(u"per-repository"_qs);
  // One routed repository, one unroutable inside the folder and one unroutable outside it, to
  // cover both outcomes of the pin rule.
  project.nested = {{u"/home/me/src/api"_qs, u"w1"_qs, {}}, {u"/home/me/src/web"_qs, u"unroutable"_qs, {}},
                    {u"/home/me/other"_qs, u"unroutable"_qs, {}}};
  const RouteHint hint = routeHint(project);
  ASSERT_EQ(hint.nested.size(), 3u);
  // A routed repository is listed for information only, so its pin target stays empty.
  EXPECT_EQ(hint.nested[0], (RouteHint::Nested{u"api \u2192 w1"_qs, false, {}}));
  EXPECT_EQ(hint.nested[1], (RouteHint::Nested{u"web \u2192 unroutable"_qs, true, {u"/home/me/src/web"_qs, u"Pin web"_qs}}));
  // Outside the opted-in folder: the folder itself is pinned.
  EXPECT_EQ(hint.nested[2].pin, (PinTarget{u"/home/me/src"_qs, u"Pin other"_qs}));
}

TEST(ProjectsRules, ThePinNeverReachesAboveTheOptedInFolder) {
  // Each pair is a repository top and the pin expected for it. /home/me/srcx guards the component
  // boundary: a plain prefix test would wrongly accept it as inside /home/me/src.
  const std::pair<std::optional<QString>, PinTarget> cases[] = {
      {std::nullopt, {u"/home/me/src"_qs, u"Pin This Repository"_qs}},
      {u"/home/me/src/app"_qs, {u"/home/me/src/app"_qs, u"Pin This Repository"_qs}},
      {u"/home/me"_qs, {u"/home/me/src"_qs, u"Pin This Folder"_qs}},
      {u"/home/me/srcx"_qs, {u"/home/me/src"_qs, u"Pin This Folder"_qs}},
  };
  for (const auto& [top, pin] : cases) {
    cli::SyncedProject project = rulesProject(u"unroutable"_qs);
    project.repoTop = top;
    EXPECT_EQ(projectPin(project), pin) << top.value_or(u"none"_qs).toStdString();
  }
}

// With no watched folders the note falls back to the general description, whatever the pending
// count is.
TEST(ProjectsRules, LiveSyncNoteAndSessionCounts) {
  EXPECT_EQ(liveSyncNote({}, 0, u"/home/me"_qs),
            u"Watches ~/.claude/projects and ~/.codex/sessions; syncs a session after 2 minutes without changes."_qs);
  // Only the path under the home folder is shortened; /data/codex stays as it is.
  EXPECT_EQ(liveSyncNote({u"/home/me/.claude/projects"_qs, u"/data/codex"_qs}, 3, u"/home/me"_qs),
            u"Watching ~/.claude/projects and /data/codex. 3 session(s) waiting to go quiet."_qs);
  // Zero takes the plural, so only exactly 1 may drop the "s".
  EXPECT_EQ(sessionCount(0), u"0 sessions"_qs);
  EXPECT_EQ(sessionCount(1), u"1 session"_qs);
  EXPECT_EQ(sessionCount(2), u"2 sessions"_qs);
}

}  // namespace
}  // namespace velmora::kit::this_computer
