// The Wiki page's models of the app's workspace model: an edit kept when the app had to end
// without asking is offered when its page opens next, in the same workspace only; restored,
// it is saved against the version it began from; saved or discarded, it is gone. Keeping,
// offering and discarding send nothing.
#include "kit/wiki/wiki_pages.hpp"

#include <QFile>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

}  // namespace
}  // namespace velmora::kit::wiki
