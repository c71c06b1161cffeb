// The projects page's rows: which repositories show, what each shows of its project, and
// the changes it hands to the sync controller (the fake program records them).
#include "kit/this_computer/projects_page.hpp"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/sync_control/testing/bar_fixture.hpp"
#include "kit/this_computer/projects_rules.hpp"
#include "kit/this_computer/sessions_model.hpp"

namespace velmora::kit::testing {
namespace {

using this_computer::ProjectsPage;

// An entry without a project may lack the key; value() then gives an invalid QVariant whose
// toList() is empty, so such cases can expect an empty list.
QVariantList choiceTexts(const QVariantMap& entry) {
  QVariantList texts;
  for (const QVariant& choice : entry.value(u"choices"_qs).toList()) texts.append(choice.toMap().value(u"text"_qs));
  return texts;
}

// Calls the static entry() directly, with no model or page, so each case sets the repository's
// switch and the project on its own. The first case passes a project while optedIn is false: the
// project must leave no trace in the entry.
TEST(ProjectsPageEntry, ShowsTheProjectOnlyForAnOptedInRepositoryThatHasOne) {
  const std::vector<accounts::SavedWorkspace> saved{{u"w1"_qs, u"Acme"_qs}};
  // "gone" is not among the saved ids, which hold just "w1", so the picker has to add an item of
  // its own for it.
  cli::SyncedProject pinnedElsewhere = cli::SyncedProject::rootOnly(u"/src/app"_qs);
  pinnedElsewhere.explicitWorkspace = u"gone"_qs;
  pinnedElsewhere.effective = u"gone"_qs;
  cli::SyncedProject unroutable = cli::SyncedProject::rootOnly(u"/src/app"_qs);
  unroutable.effective = u"unroutable"_qs;
  // The top lies above the opted-in folder, so the pin must fall back to /src/app and its title
  // must say folder, not repository.
  unroutable.repoTop = u"/src"_qs;
  struct Case {
    const char* name;
    bool optedIn;
    const cli::SyncedProject* project;
    bool block;
    QVariantList texts;
    // Index into texts: 3 selects "gone (not signed in)", after Automatic, Default and Acme.
    int chosen;
    QStringList hint;
    // An invalid QVariant stands for an entry that offers no project pin.
    QVariant pin;
  };
  const Case cases[] = {
      {"not opted in, project ignored", false, &pinnedElsewhere, false, {}, 0, {}, {}},
      {"opted in through a folder above", true, nullptr, false, {}, 0, {}, {}},
      {"own workspace without a sign-in", true, &pinnedElsewhere, true,
       {u"Automatic"_qs, u"Default"_qs, u"Acme"_qs, u"gone (not signed in)"_qs}, 3, {}, {}},
      {"held, top above the folder", true, &unroutable, true, {u"Automatic"_qs, u"Default"_qs, u"Acme"_qs}, 0,
       {u"Held: a route cannot read this repository."_qs},
       QVariantMap{{u"folder"_qs, u"/src/app"_qs}, {u"title"_qs, u"Pin This Folder"_qs}}},
  };
  for (const Case& c : cases) {
    const sessions::RepoSummary repo{u"/src/app"_qs, 1, c.optedIn, std::nullopt};
    const QVariantMap entry = ProjectsPage::entry(repo, c.project, saved, u"/home/me"_qs);
    EXPECT_EQ(entry.value(u"hasProject"_qs).toBool(), c.block) << c.name;
    EXPECT_EQ(entry.value(u"optedIn"_qs).toBool(), c.optedIn) << c.name;
    EXPECT_EQ(entry.value(u"sessionCount"_qs).toString(), u"1 session"_qs) << c.name;
    EXPECT_EQ(choiceTexts(entry), c.texts) << c.name;
    // The picker index, hint and pin are compared only when the entry shows a project.
    if (!c.block) continue;
    EXPECT_EQ(entry.value(u"chosenIndex"_qs).toInt(), c.chosen) << c.name;
    EXPECT_EQ(entry.value(u"hint"_qs).toStringList(), c.hint) << c.name;
    EXPECT_EQ(entry.value(u"projectPin"_qs), c.pin) << c.name;
  }
}

// The repository path equals the home folder, so the last path component gives way to "(home)" and
// the whole path shortens to "~". The count of 2 also covers the plural, which the table above
// leaves out.
TEST(ProjectsPageEntry, TheHomeFolderIsNamedAndShownShort) {
  const QString home = QDir::homePath();
  const QVariantMap entry = ProjectsPage::entry({home, 2, false, std::nullopt}, nullptr, {}, home);
  EXPECT_EQ(entry.value(u"name"_qs).toString(), u"(home)"_qs);
  EXPECT_EQ(entry.value(u"displayPath"_qs).toString(), u"~"_qs);
  EXPECT_EQ(entry.value(u"sessionCount"_qs).toString(), u"2 sessions"_qs);
}

// Drives a real page over a real SessionsModel, with the fake program answering the commands.
// SetUp leaves two rows loaded: /src/app with a project, and /src/other without one.
class ProjectsPageLive : public BarFixture {
 protected:
  void SetUp() override {
    // /src/quiet is allowed but no session below names it, so it must not become a row.
    velmora.answer(u"status"_qs,
                   {R"({"allowed":["/src/app","/src/quiet"],"workspace_explicit":{"/src/app":"w1"},)"
                    R"("workspace_effective":{"/src/app":"w1","/src/quiet":"default"}})"
                    "\n"});
    velmora.answer(u"sync"_qs,
                   {R"({"dry_run":true,"sessions":[)"
                    R"({"agent":"claude_code","session_id":"a","repo":"/src/app","status":"would_upload"},)"
                    R"({"agent":"codex","session_id":"b","repo":"/src/other","status":"skipped"}]})"
                    "\n"});
    make();
    sessions = std::make_unique<this_computer::SessionsModel>(*model, events, opener, this_computer::SessionsOptions{home(), false});
    page.setSessions(sessions.get());
    // Created after setSessions and before reload, so the spy records what the load publishes and
    // cannot miss it.
    QSignalSpy published(&page, &ProjectsPage::reposChanged);
    sessions->reload();
    ASSERT_TRUE(waitFor(published));
  }
  QStringList paths() const {
    QStringList paths;
    for (const QVariant& repo : page.repos()) paths.append(repo.toMap().value(u"path"_qs).toString());
    return paths;
  }
  // Row order is that of paths(); the row must exist, since at() does not accept an index out of
  // range.
  QVariantMap repo(int row) const { return page.repos().at(row).toMap(); }

  // Declared before page, so it is destroyed after it: the page never outlives the model it was
  // given.
  std::unique_ptr<this_computer::SessionsModel> sessions;
  ProjectsPage page;
};

TEST_F(ProjectsPageLive, ListsTheRepositoriesSessionsNameWithTheirProjects) {
  EXPECT_EQ(paths(), (QStringList{u"/src/app"_qs, u"/src/other"_qs}));  // /src/quiet: no session names it
  EXPECT_TRUE(repo(0).value(u"hasProject"_qs).toBool());
  // No workspaces have been set on the page yet, so the explicit "w1" counts as not signed in and
  // shows by its id.
  EXPECT_EQ(choiceTexts(repo(0)).last(), u"w1 (not signed in)"_qs);
  EXPECT_FALSE(repo(1).value(u"optedIn"_qs).toBool());

  // Giving the page a sign-in for w1 must publish once, and the extra item turns into the ordinary
  // "Acme" item. Its index is 2, after Automatic and Default.
  QSignalSpy published(&page, &ProjectsPage::reposChanged);
  page.setWorkspaces({QVariantMap{{u"id"_qs, u"w1"_qs}, {u"name"_qs, u"Acme"_qs}}});
  ASSERT_EQ(published.count(), 1);
  EXPECT_EQ(choiceTexts(repo(0)), (QVariantList{u"Automatic"_qs, u"Default"_qs, u"Acme"_qs}));
  EXPECT_EQ(repo(0).value(u"chosenIndex"_qs).toInt(), 2);
}

TEST_F(ProjectsPageLive, OptedInRootsReadAfterTheLoadMoveTheSwitch) {
  // Replaces the status answer from SetUp: /src/other is now allowed, so refreshing the projects
  // alone, with no second reload of the sessions, must turn its switch on and attach a project.
  velmora.answer(u"status"_qs, {R"({"allowed":["/src/app","/src/other"]})"
                                "\n"});
  QSignalSpy published(&page, &ProjectsPage::reposChanged);
  QCoro::waitFor(model->refreshProjects());
  ASSERT_EQ(published.count(), 1);
  EXPECT_TRUE(repo(1).value(u"optedIn"_qs).toBool());
  EXPECT_TRUE(repo(1).value(u"hasProject"_qs).toBool());
}

// Each change is awaited before the next one starts, so the recorded calls have a fixed order. The
// second argument of waitFor is the running total of signals, not the number of new ones.
TEST_F(ProjectsPageLive, ChangesGoToTheSyncControllerForTheProjectAtThePath) {
  QSignalSpy changed(&events, &events::AppEvents::projectsChanged);
  page.setWorkspace(u"/src/app"_qs, u"auto"_qs);
  ASSERT_TRUE(waitFor(changed, 1));
  page.pin(u"/src/app"_qs, u"/src/app"_qs, u"default"_qs);
  ASSERT_TRUE(waitFor(changed, 2));
  // Opting out is passed on even though /src/other has no project, unlike setWorkspace and pin,
  // which need one.
  page.setOptedIn(u"/src/other"_qs, false);
  ASSERT_TRUE(waitFor(changed, 3));
  // A path that is no project changes nothing.
  page.setWorkspace(u"/src/other"_qs, u"auto"_qs);
  page.pin(u"/src/other"_qs, u"/src/other"_qs, u"default"_qs);
  // Runs the event loop for a moment, so that a change started by mistake would have time to raise
  // the count above 3.
  QTest::qWait(100);
  EXPECT_EQ(changed.count(), 3);
  // A picker choice and a pin end in the same workspace command; they differ in the folder and
  // value they pass.
  EXPECT_EQ(velmora.calls(u"workspace"_qs), (QStringList{u"--json|logs|workspace|--|/src/app|auto|"_qs,
                                                         u"--json|logs|workspace|--|/src/app|default|"_qs}));
  EXPECT_EQ(velmora.calls(u"deny"_qs), QStringList{u"--json|logs|deny|--|/src/other|"_qs});
}

// The note must match the rule applied to the model's current values. Taking the model away
// afterwards must empty the rows rather than keep the old ones.
TEST_F(ProjectsPageLive, TheNoteReadsTheWatchedFoldersAndNoSessionsMeansNoRows) {
  EXPECT_EQ(page.liveSyncNote(), this_computer::liveSyncNote(model->watchedRoots(), model->pendingFiles(), home()));
  page.setSessions(nullptr);
  EXPECT_TRUE(page.repos().isEmpty());
}

}  // namespace
}  // namespace velmora::kit::testing
