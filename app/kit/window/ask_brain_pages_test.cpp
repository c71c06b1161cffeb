// The Ask and Brain pages' models as the app makes them: over a workspace model on in-memory
// keyring items and a scripted network.
#include "kit/window/ask_brain_pages.hpp"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/navigation/router.hpp"

namespace velmora::kit::window {
namespace {

using testing::Scripted;
using testing::WorkspaceRig;

// The one workspace saved for these tests. It is the active one when the pages are made.
const QString kPagesWorkspace = QStringLiteral("A");

class AskBrainPagesTest : public ::testing::Test {
 protected:
  // The sign-in is saved before make(), and the pages come last because they take a reference to
  // the model that make() sets up.
  void SetUp() override {
    rig.markCLIChecked();
    // The third value is the token, which the ask test expects to see again as "Bearer ta".
    rig.save(kPagesWorkspace, QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    rig.make();
    pages = std::make_unique<AskBrainPages>(*rig.model, router, rig.opener, std::nullopt,
                                            QStringLiteral("why?"));
  }

  // Members are destroyed in reverse order, so pages goes before the router and the rig it refers
  // to. Keep pages last.
  WorkspaceRig rig;
  Router router;
  std::unique_ptr<AskBrainPages> pages;
};

TEST_F(AskBrainPagesTest, EachPageHasItsOwnModelThatGoesWithIt) {
  auto owner = std::make_unique<QObject>();
  QPointer<ask::AskPageModel> first = pages->makeAsk(owner.get());
  QPointer<ask::AskPageModel> second = pages->makeAsk(owner.get());
  QPointer<brain::BrainPageModel> brain = pages->makeBrain(owner.get());
  ASSERT_TRUE(first && second && brain);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->parent(), owner.get());
  // Deleting the owner deletes its child models, and each QPointer then turns null by itself, so
  // the next line does not touch freed memory.
  owner.reset();
  EXPECT_FALSE(first || second || brain);
}

TEST_F(AskBrainPagesTest, TheLaunchQuestionIsHandedOutOnce) {
  // The fixture passed in "why?". The first call takes it out, and the second finds nothing left.
  EXPECT_EQ(pages->takeLaunchQuestion(), u"why?");
  EXPECT_EQ(pages->takeLaunchQuestion(), u"");
}

TEST_F(AskBrainPagesTest, AQuestionTakesTheWorkspacesCallRoad) {
  // A refusal reaches the page as its error, and the call road forgets the refused sign-in.
  rig.network->on("POST", QStringLiteral("/v1/ask"), {Scripted::json(200, R"({"answer":"Yes.","citations":[]})"),
                                                        Scripted::json(401, R"({"error":"no"})")});
  QObject owner;
  ask::AskPageModel* model = pages->makeAsk(&owner);
  model->setQuestion(QStringLiteral("is it on?"));
  // Takes the first scripted reply, the 200 with the answer "Yes.".
  QCoro::waitFor(model->askTask());
  EXPECT_EQ(model->answerText(), u"Yes.");
  // Asserted rather than expected, because back() on the next line needs at least one recorded
  // request.
  ASSERT_EQ(rig.network->count("POST", QStringLiteral("/v1/ask")), 1u);
  EXPECT_EQ(rig.network->requests().back().header("Authorization"), "Bearer ta");

  // The question is still set, so asking again takes the second scripted reply, the 401.
  QCoro::waitFor(model->askTask());
  // Runs the events still queued once the task is done, before the sign-in is looked at.
  QCoreApplication::processEvents();
  EXPECT_TRUE(model->error().has_value());
  EXPECT_FALSE(rig.model->signedIn());
}

TEST_F(AskBrainPagesTest, TheBrainPageChecksAgainWhenTheSignInsChange) {
  rig.network->on("GET", QStringLiteral("/v1/graph"), {Scripted::json(200, R"({"nodes":[]})")});
  QObject owner;
  brain::BrainPageModel* model = pages->makeBrain(&owner);
  // A 200 with an empty list of nodes is enough to count as Ready.
  QCoro::waitFor(model->check());
  EXPECT_EQ(model->phase(), brain::BrainPageModel::Phase::Ready);
  EXPECT_EQ(rig.network->count("GET", QStringLiteral("/v1/graph")), 1u);

  // check() is not called again here: the sign-out alone must move the page to SignedOut, through
  // the signals that makeBrain connects.
  QCoro::waitFor(rig.model->signOutTask());
  QCoreApplication::processEvents();
  EXPECT_EQ(model->phase(), brain::BrainPageModel::Phase::SignedOut);
  EXPECT_EQ(model->message(), u"Sign in to Velmora to open the 3D brain.");
}

}  // namespace
}  // namespace velmora::kit::window
