// The Wiki page's models of the app's workspace model: an edit kept when the app had to end
// without asking is listed and offered when its page opens next, in the same workspace only,
// saying when the page changed since; restored, it is saved against the version it began
// from; of a page the server no longer has, it is offered as a new note; saved or discarded,
// it is gone. Keeping, offering and discarding send nothing; a file that cannot be read is said.
#include "kit/wiki/wiki_pages.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "kit/accounts/testing/workspace_rig.hpp"

namespace velmora::kit::wiki {
namespace {

using testing::Scripted;

QByteArray keptPageBody(const char* markdown, int version) {
  return QByteArray::fromStdString(nlohmann::json{{"slug", "plan"}, {"markdown", markdown}, {"version", version}}.dump());
}

class WikiKeptDrafts : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.markCLIChecked();
    rig.save(QStringLiteral("A"), QStringLiteral("Design"), QStringLiteral("ta"), true);
    rig.save(QStringLiteral("B"), QStringLiteral("Ops"), QStringLiteral("tb"), false);
    rig.make();
    rig.network->on("GET", QStringLiteral("/v1/pages/plan"), {Scripted::json(200, keptPageBody("old", 3))});
    rig.network->on("GET", QStringLiteral("/v1/pages/other"), {Scripted::json(200, "{\"slug\":\"other\",\"markdown\":\"x\"}")});
    rig.network->on("PUT", QStringLiteral("/v1/pages/plan"), {Scripted::json(200, keptPageBody("mine", 4))});
  }

  // One run of the app: its Wiki pages over the workspace model and the drafts file.
  std::unique_ptr<WikiPages> run() { return workspaceWikiPages(*rig.model, KeptDrafts(draftsPath())); }
  QString draftsPath() const { return rig.folder.filePath(QStringLiteral("data/Velmora/wiki-drafts.json")); }

  static void settle(WikiModel& wiki) { ASSERT_TRUE(QTest::qWaitFor([&] { return wiki.running() == 0; }, 10000)); }
  static WikiModel& open(WikiPages& pages, const QString& slug) {
    WikiModel& wiki = *pages.model();
    wiki.open(slug);
    settle(wiki);
    return wiki;
  }

  // A run that ends without asking while the plan page's editor holds `text`.
  void endWhileEditing(const QString& text) {
    auto pages = run();
    WikiModel& wiki = open(*pages, QStringLiteral("plan"));
    wiki.beginEdit();
    wiki.setDraft(text);
    ASSERT_TRUE(pages->keepDraft());
  }

  // The methods of the requests sent from now on.
  std::vector<QByteArray> sentSince(std::size_t first) const {
    std::vector<QByteArray> methods;
    for (std::size_t i = first; i < rig.network->requests().size(); ++i) methods.push_back(rig.network->requests()[i].method);
    return methods;
  }

  testing::WorkspaceRig rig;
};

TEST_F(WikiKeptDrafts, AnEditKeptAtTheEndIsOfferedNextTimeAndSavedAgainstItsVersion) {
  {
    auto pages = run();
    EXPECT_TRUE(pages->keepDraft());  // no page yet: nothing to keep
    WikiModel& wiki = open(*pages, QStringLiteral("plan"));
    wiki.beginEdit();
    EXPECT_TRUE(pages->keepDraft());
    EXPECT_FALSE(QFile::exists(draftsPath())) << "an edit without changes is not kept";
  }
  const std::size_t sent = rig.network->requests().size();
  endWhileEditing(QStringLiteral("mine"));
  EXPECT_EQ(QFile::permissions(draftsPath()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

  // The page has moved on since.
  rig.network->on("GET", QStringLiteral("/v1/pages/plan"), {Scripted::json(200, keptPageBody("theirs", 4))});
  auto pages = run();
  WikiModel& wiki = open(*pages, QStringLiteral("plan"));
  EXPECT_TRUE(wiki.hasKeptDraft());
  EXPECT_FALSE(wiki.editing());
  EXPECT_EQ(wiki.pageMarkdown(), u"theirs");
  EXPECT_EQ(wiki.keptDraftOffer(), u"Your unsaved changes to this page were kept when Velmora closed. The page has "
                                   u"changed since: they were made on version 3, and it is now at version 4.");
  wiki.restoreKeptDraft();
  EXPECT_TRUE(wiki.editing());
  EXPECT_EQ(wiki.draft(), u"mine");
  EXPECT_FALSE(wiki.hasKeptDraft());
  EXPECT_TRUE(QFile::exists(draftsPath())) << "kept until saved";
  EXPECT_EQ(sentSince(sent), std::vector<QByteArray>(2, "GET"));

  wiki.save();
  settle(wiki);
  const api::HTTPRequest& put = rig.network->requests().back();
  EXPECT_EQ(put.method, "PUT");
  // Against the version the edit began from: the service can say the page moved.
  EXPECT_EQ(nlohmann::json::parse(put.body.toStdString()), (nlohmann::json{{"markdown", "mine"}, {"base_version", 3}}));
  EXPECT_EQ(wiki.notice(), u"Saved version 4.");
  EXPECT_FALSE(QFile::exists(draftsPath()));
}

TEST_F(WikiKeptDrafts, OnlyItsOwnPageOffersItAndDiscardedOrThrownAwayItIsGone) {
  endWhileEditing(QStringLiteral("mine"));
  {
    auto pages = run();
    EXPECT_FALSE(open(*pages, QStringLiteral("other")).hasKeptDraft());
    QCoro::waitFor(rig.model->switchToTask(QStringLiteral("B")));
    EXPECT_FALSE(open(*pages, QStringLiteral("plan")).hasKeptDraft()) << "another workspace's page";
    QCoro::waitFor(rig.model->switchToTask(QStringLiteral("A")));
  }
  const std::size_t sent = rig.network->requests().size();
  {
    auto pages = run();
    WikiModel& wiki = open(*pages, QStringLiteral("plan"));
    ASSERT_TRUE(wiki.hasKeptDraft());
    EXPECT_EQ(wiki.keptDraftOffer(), u"Your unsaved changes to this page were kept when Velmora closed.")
        << "the page is still at the version the edit began from";
    wiki.discardKeptDraft();
    EXPECT_FALSE(wiki.hasKeptDraft());
    EXPECT_FALSE(QFile::exists(draftsPath()));
    EXPECT_EQ(sentSince(sent), std::vector<QByteArray>{"GET"});
  }
  // Restored, then its changes thrown away in the editor: gone as well.
  endWhileEditing(QStringLiteral("mine again"));
  auto pages = run();
  WikiModel& wiki = open(*pages, QStringLiteral("plan"));
  wiki.restoreKeptDraft();
  wiki.cancelEdit();
  EXPECT_FALSE(QFile::exists(draftsPath()));
  wiki.open(QStringLiteral("plan"));
  settle(wiki);
  EXPECT_FALSE(wiki.hasKeptDraft());
}

// The pages with kept edits are listed, each workspace its own, so that every one can be
// found and opened; one the server no longer has (deleted, or renamed) is offered as a new
// note with its text, or to discard.
TEST_F(WikiKeptDrafts, AnEditOfAPageTheServerNoLongerHasBecomesANoteOrIsDiscarded) {
  const struct {
    const char* name;
    bool asNote;
  } cases[] = {{"a new note", true}, {"discarded", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    endWhileEditing(QStringLiteral("mine"));
    rig.network->on("GET", QStringLiteral("/v1/pages/plan"), {Scripted::json(404, R"({"error":"not found"})")});
    rig.network->on("POST", QStringLiteral("/v1/notes"), {Scripted::json(200, R"({"id":"notes/plan-again"})")});
    auto pages = run();
    WikiModel& wiki = *pages->model();
    wiki.appear();
    EXPECT_EQ(wiki.keptSlugs(), QStringList{QStringLiteral("plan")});
    QCoro::waitFor(rig.model->switchToTask(QStringLiteral("B")));
    WikiModel& other = *pages->model();
    other.appear();
    EXPECT_EQ(other.keptSlugs(), QStringList()) << "another workspace's pages";
    QCoro::waitFor(rig.model->switchToTask(QStringLiteral("A")));

    WikiModel& again = open(*pages, QStringLiteral("plan"));
    EXPECT_EQ(again.detailPlaceholder().value(QStringLiteral("title")).toString(), u"Could not open the page");
    ASSERT_TRUE(again.hasKeptDraft());
    EXPECT_TRUE(again.keptPageGone());
    EXPECT_EQ(again.keptDraftText(), u"mine");
    EXPECT_EQ(again.keptDraftOffer(), u"Your unsaved changes to this page were kept when Velmora closed, but the page "
                                      u"is no longer on the server. Save them as a new note, or discard them.");
    again.restoreKeptDraft();
    EXPECT_FALSE(again.editing()) << "there is no page to restore them into";
    const std::size_t notes = rig.network->count("POST", QStringLiteral("/v1/notes"));
    if (c.asNote) {
      QSignalSpy finished(&again, &WikiModel::noteFinished);
      again.submitNote(QString(), QString(), again.keptDraftText(), QStringLiteral("plan"));
      ASSERT_TRUE(finished.wait(10000));
      EXPECT_EQ(finished.at(0).at(1).toString(), QString());
      const auto posted = std::ranges::find(rig.network->requests(), QByteArray("POST"), &api::HTTPRequest::method);
      ASSERT_NE(posted, rig.network->requests().end());
      EXPECT_EQ(nlohmann::json::parse(posted->body.toStdString()), (nlohmann::json{{"body", "mine"}}));
      settle(again);
      EXPECT_EQ(again.selectedSlugText(), u"plan-again");
    } else {
      again.discardKeptDraft();
      EXPECT_EQ(rig.network->count("POST", QStringLiteral("/v1/notes")), notes);
    }
    EXPECT_FALSE(again.hasKeptDraft());
    EXPECT_EQ(again.keptSlugs(), QStringList());
    EXPECT_FALSE(QFile::exists(draftsPath()));
    rig.network->on("GET", QStringLiteral("/v1/pages/plan"), {Scripted::json(200, keptPageBody("old", 3))});
  }
}

// A drafts file that cannot be read is said on the page, with where it is; the next edit kept
// moves it aside and says where it went, and that edit is offered as any other.
TEST_F(WikiKeptDrafts, AFileOfKeptEditsThatCannotBeReadIsSaid) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(draftsPath()).path()));
  {
    QFile file(draftsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"drafts\":[{\"slug\":\"plan\",");  // cut short
  }
  {
    auto pages = run();
    WikiModel& wiki = *pages->model();
    QSignalSpy changed(&wiki, &WikiModel::keptChanged);
    wiki.appear();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(wiki.keptProblem(), QStringLiteral("Velmora could not read the unsaved changes it kept in %1 (it is not "
                                                 "a file of kept changes), so none of them can be offered; Velmora "
                                                 "leaves the file as it is.")
                                      .arg(draftsPath()));
    EXPECT_FALSE(open(*pages, QStringLiteral("plan")).hasKeptDraft());
  }
  endWhileEditing(QStringLiteral("mine"));
  auto pages = run();
  WikiModel& wiki = open(*pages, QStringLiteral("plan"));
  const QStringList aside = QFileInfo(draftsPath()).dir().entryList({QStringLiteral("wiki-drafts.json.bad-*")});
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(wiki.keptProblem(), QStringLiteral("Velmora could not read a file of unsaved changes it kept before and "
                                               "moved it to %1.")
                                    .arg(QFileInfo(draftsPath()).dir().filePath(aside[0])));
  EXPECT_TRUE(wiki.hasKeptDraft());
  EXPECT_EQ(wiki.keptSlugs(), QStringList{QStringLiteral("plan")});
}

}  // namespace
}  // namespace velmora::kit::wiki
