// The Usage page's state over the workspace model's call road, against the fake service on
// loopback: which answer lands when loads overlap, and what each failure leaves.
#include "kit/usage/usage_model.hpp"

#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "support/fake_service.hpp"

namespace velmora::kit::usage {
namespace {

using velmora::testing::FakeService;
using velmora::testing::Recorded;
using velmora::testing::Reply;

// A null workspace leaves the field out altogether. usageReply("w", 1) gives one day with one
// request, followed by "workspace_id":"w".
Reply usageReply(const char* workspace, int requests, int delayMs = 0) {
  std::string body = R"({"days":[{"day":"2026-03-01","model_requests":)" + std::to_string(requests) + "}]";
  if (workspace != nullptr) body += std::string(R"(,"workspace_id":")") + workspace + '"';
  Reply reply = Reply::json(200, body + "}");
  reply.delay = std::chrono::milliseconds(delayMs);
  return reply;
}

// Holds a single setting, which must become a single limit row.
const Reply kUsageLimits = Reply::json(200, R"({"settings":{"ask":{"context_chars":{"value":1000}}}})");

// Gives each test its own fake service and a workspace model signed in to it. A test sets the
// usage answer, builds a UsageModel on the rig's workspace, starts or reloads it and waits in
// settle().
class UsageModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // present() formats with the default locale, so it is fixed here. It belongs to the whole
    // process, which is why TearDown() puts the system's back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    service.on("GET", "/v1/me", Reply::json(200, testing::meBody(QStringLiteral("w-me"), QStringLiteral("Me")).toStdString()));
    service.on("GET", "/v1/settings/budgets", kUsageLimits);
    rig.makeSignedInOver(QUrl(QString::fromStdString(service.url()) + u'/'));
    ASSERT_TRUE(rig.model->signedIn());
  }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  // loading() is true from construction, so call this only after a load was started, or it waits
  // the full ten seconds. A timeout marks the test as failed but leaves only this function.
  static void settle(UsageModel& model) { ASSERT_TRUE(QTest::qWaitFor([&] { return !model.loading(); }, 10000)); }
  std::vector<std::string> usageTargets() const {
    std::vector<std::string> targets;
    for (const auto& request : service.requests("GET", "/v1/usage/daily")) targets.push_back(request.target);
    return targets;
  }

  // Declared before the rig, so it is destroyed after it and the server outlives its client.
  FakeService service;
  testing::WorkspaceRig rig;
};

TEST_F(UsageModelTest, LoadsUsageThenLimitsAndNamesTheWorkspace) {
  service.on("GET", "/v1/usage/daily", usageReply("w-42", 3));
  UsageModel model(*rig.model);
  EXPECT_EQ(model.content(), u"loading");
  EXPECT_EQ(model.days(), 14);
  model.start();
  // The second start must send nothing: one usage request and one budget request are expected
  // below.
  model.start();
  settle(model);
  EXPECT_EQ(usageTargets(), std::vector<std::string>{"/v1/usage/daily?days=14"});
  EXPECT_EQ(service.requests("GET", "/v1/settings/budgets").size(), 1u);
  EXPECT_EQ(model.content(), u"numbers");
  EXPECT_EQ(model.subtitle(), u"Workspace w-42");
  EXPECT_EQ(rig.model->workspaceId(), u"w-42");
  EXPECT_TRUE(model.limits().has_value());
  EXPECT_EQ(model.property("limitRows").toList().size(), 1);
  EXPECT_EQ(model.property("bars").toList().size(), 1);

  // An answer without a workspace says nothing of it: the id known stays.
  service.on("GET", "/v1/usage/daily", usageReply(nullptr, 3));
  model.reload();
  settle(model);
  EXPECT_EQ(rig.model->workspaceId(), u"w-42");
  // The subtitle follows the last answer and goes empty, while the workspace model keeps the id it
  // had.
  EXPECT_EQ(model.subtitle(), QString());
}

TEST_F(UsageModelTest, ARangeSwitchMidLoadNeverLandsTheOldAnswer) {
  service.on("GET", "/v1/usage/daily", [](const Recorded& request) {
    // The 14-day answer takes 400 ms and the other comes at once, so without the cancelling the
    // old answer would land last and win.
    const auto days = request.params.find("days");
    return days != request.params.end() && days->second == "14" ? usageReply("old", 14, 400) : usageReply("new", 7);
  });
  UsageModel model(*rig.model);
  model.start();
  // Called before the event loop runs again, so the first load is still waiting when it is
  // cancelled.
  model.setDays(7);
  settle(model);
  QTest::qWait(600);  // the first load's answer would have come by now
  ASSERT_TRUE(model.usage());
  EXPECT_EQ(model.usage()->workspaceId, u"new");
  EXPECT_EQ(rig.model->workspaceId(), u"new");
  EXPECT_FALSE(model.loading());
  const auto targets = usageTargets();
  ASSERT_FALSE(targets.empty());
  // Only the last request is checked, since the cancelled one may or may not have reached the
  // service.
  EXPECT_EQ(targets.back(), "/v1/usage/daily?days=7");
  model.setDays(7);  // the same range: nothing
  QTest::qWait(50);
  EXPECT_EQ(usageTargets().size(), targets.size());
}

TEST_F(UsageModelTest, EachFailureLeavesWhatThePageNeeds) {
  // Each case is one reload that meets the given answers, with or without a good load before it.
  // The expected values are what is left once it has settled.
  const struct {
    const char* name;
    bool numbersBefore;
    Reply usage;
    Reply limits;
    const char* content;
    bool keepsUsage;
    bool hasLimits;
    bool checkTexts;
    QString message;
    QString warning;
  } cases[] = {
      {"403 clears the numbers", true, Reply::json(403, R"({"error":"Admins only."})"), kUsageLimits, "forbidden", false, true, true,
       "Admins only. Ask a workspace owner, or sign in with a full-access account (scoped tokens are never admin).",
       "Could not refresh: Admins only. Showing the last numbers loaded."},
      {"a 403 without a full stop still reads as sentences", true, Reply::json(403, ""), kUsageLimits, "forbidden",
       false, true, true,
       "The server answered HTTP 403. Ask a workspace owner, or sign in with a full-access account (scoped tokens are "
       "never admin).",
       "Could not refresh: The server answered HTTP 403. Showing the last numbers loaded."},
      {"500 keeps the numbers under a warning", true, Reply::json(500, R"({"error":"boom"})"), kUsageLimits, "numbers",
       true, true, true, "boom", "Could not refresh: boom. Showing the last numbers loaded."},
      {"500 without numbers fails", false, Reply::json(500, R"({"error":"boom"})"), kUsageLimits, "failed", false, false, true,
       "boom", "Could not refresh: boom. Showing the last numbers loaded."},
      {"a body that is not JSON", false, Reply::json(200, "<html>"), kUsageLimits, "failed", false, false, false, "", ""},
      {"failed budgets stay silent", true, usageReply("w", 1), Reply::json(500, R"({"error":"no"})"), "numbers", true,
       false, true, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the good answers again, as the case before left its own in place.
    service.on("GET", "/v1/usage/daily", usageReply("w", 1));
    service.on("GET", "/v1/settings/budgets", kUsageLimits);
    UsageModel model(*rig.model);
    if (c.numbersBefore) {
      model.start();
      settle(model);
      ASSERT_EQ(model.content(), u"numbers");
    }
    service.on("GET", "/v1/usage/daily", c.usage);
    service.on("GET", "/v1/settings/budgets", c.limits);
    // Also serves as the first load where none ran before. It sets loading_ before its first wait,
    // so settle() cannot return on the state of the earlier load.
    model.reload();
    settle(model);
    EXPECT_EQ(model.content(), QString::fromLatin1(c.content));
    EXPECT_EQ(model.usage().has_value(), c.keepsUsage);
    // The limits are asked for only after the usage arrived. A failed usage call therefore keeps
    // those of the earlier load, or leaves none if there was no such load, while a failed budget
    // call removes them.
    EXPECT_EQ(model.limits().has_value(), c.hasLimits);
    // The words for a body that does not parse are left unchecked; for that case only the
    // resulting state counts.
    if (c.checkTexts) {
      EXPECT_EQ(model.errorMessage(), c.message);
      // Both texts come from the error alone, whatever content() says. A failed budget call sets
      // no error, so both are empty there.
      EXPECT_EQ(model.refreshWarning(), c.warning);
    }
  }
}

TEST_F(UsageModelTest, AClosedPortIsATransportFailure) {
  // Signed in to the closed port's server too: a token goes only to the server it was saved for.
  rig.host.server = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(velmora::testing::closed_port()));
  rig.markCLIChecked();
  rig.save(QStringLiteral("w1"), QStringLiteral("One"), QStringLiteral("tok-1"), true);
  // Runs the event loop until the workspace model has reloaded, so that the page's model starts
  // with the server and account set above.
  QCoro::waitFor(rig.model->reloadTask());
  UsageModel model(*rig.model);
  model.start();
  settle(model);
  EXPECT_EQ(model.content(), u"failed");
  ASSERT_TRUE(model.error());
  // A refused connection must not be taken for a cancelled run, which would leave the page loading
  // for good.
  EXPECT_EQ(model.error()->kind(), api::APIError::Kind::Transport);
  // Only the start is compared, because the rest depends on how the network layer words the
  // failure.
  EXPECT_TRUE(model.errorMessage().startsWith(QStringLiteral("Could not reach Velmora: "))) << model.errorMessage().toStdString();
}

}  // namespace
}  // namespace velmora::kit::usage
