/*
 * Drives the Ask page's model from the question to the opened source, with scripted HTTP replies
 * in place of a server. The fixture builds models whose roads create a real API client over the
 * scripted transport, so request bodies, polling and decoding are exercised as well. A test
 * scripts its routes, makes a model, asks, and lets the event loop run until asking ends. Tests
 * that look at a running question set holdRequests first and fire the gate when the call may go
 * on.
 */
#include "kit/api/records/answer.hpp"
#include "kit/api/records/sources.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/ask/ask_page_model.hpp"
#include "kit/design/placeholder.hpp"
#include "kit/navigation/router.hpp"
#include "kit/platform/testing/platform_doubles.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include "kit/async/cancellable_sleep.hpp"

namespace velmora::kit::ask {
namespace {

using testing::Scripted;
using testing::ScriptedTransport;

const QString kAskWaitingTitle =
    QStringLiteral("Waiting for your device \u2014 your own Claude Code or Codex is answering\u2026");
const QString kAskReadingTitle = QStringLiteral("Reading the pages you can see\u2026");
const QString kAskTimeOut =
    QStringLiteral("Your device did not answer in time \u2014 is \u201CRun Brain Jobs with My Subscription\u201D on?");
// Hands the question to a job: the client polls the named path and sends the question again once
// the job is done.
const QByteArray kAskPending = R"({"status":"pending","poll":"/v1/model-jobs/j1","retry_after":1})";
// Four sources for the different ways a click can go: a slug item, another origin, a path on the
// server's own origin, and no address at all.
const QByteArray kAskCited =
    R"({"answer":"See [[onboarding]].","citations":[)"
    R"({"title":"Onboarding","url":"https://brain.test/wiki?slug=onboarding","quote":"Start here"},)"
    R"({"title":"Vendor docs","url":"https://docs.example.test"},)"
    R"({"title":"Roadmap","url":"https://brain.test/wiki/roadmap"},)"
    R"({"title":"Hallway talk"}]})";

Scripted askJob(const char* status) { return Scripted::json(200, QByteArray(R"({"status":")") + status + "\"}"); }

// The call road as the workspace model gives it: a client of the active workspace per request.
class AskPageFixture : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  async::CancelToken gate;  // when fired, lets a held request go on
  // Read at each call, not when the road is made, so a test may set it at any time before it asks.
  bool holdRequests = false;

  // The road's closure may go with its page while a call is held: the call keeps only values.
  template <class T>
  static QCoro::Task<api::Result<T>> heldAskPageCall(bool hold, async::CancelToken gate,
                                                     std::shared_ptr<ScriptedTransport> transport,
                                                     api::ApiOperation<T> operation) {
    // The gate ends this sleep early; the hour is only an upper bound. The transport has recorded
    // nothing until then.
    if (hold) co_await async::sleepUnlessCancelled(std::chrono::hours(1), gate);
    auto running = operation(api::APIClient(QUrl("https://brain.test"), QStringLiteral("tok"), transport));
    co_return co_await std::move(running);
  }

  template <class T>
  api::ApiRoad<T> road() {
    // Captures the fixture, so a model must not start a call after the fixture is gone; the tests
    // keep their models as locals.
    return [this](api::ApiOperation<T> operation) {
      return heldAskPageCall<T>(holdRequests, gate, transport, std::move(operation));
    };
  }

  // By default a question waits at most 0.5 seconds for its job and polls every 0.005 seconds,
  // which keeps the time-out case short.
  std::unique_ptr<AskPageModel> makeModel(AskPageOptions options = {0.5, 0.005}) {
    return std::make_unique<AskPageModel>(road<api::Answer>(), road<std::vector<api::SourceProject>>(), router, opener,
                                          [] { return QUrl("https://brain.test"); }, options);
  }

  static void finish(AskPageModel& model) {
    // Processes events while it waits, and returns at once when nothing is running. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.asking(); }, 10000));
  }

  window::Router router;
  testing::RecordingUrlOpener opener;
};

// One question with its scripted replies and the state expected once it has ended.
struct AskCase {
  const char* name;
  const char* question;
  const char* project;
  // The last reply repeats, so a single pending reply or queued job stands for one that stays that
  // way.
  std::vector<Scripted> askReplies;
  std::vector<Scripted> jobReplies;
  bool canAsk;
  std::size_t sent;  // asks reaching the service
  const char* sentQuestion;
  const char* title;  // "" for the answer view
  // Empty leaves the message unchecked, unlike an empty title, which expects the answer view.
  QString message;
  const char* asked;
};

TEST_F(AskPageFixture, EachQuestionEndsInItsState) {
  // Line breaks alone enable the button but send nothing, because canAsk trims spaces and tabs
  // while askTask trims line breaks too. A question answered by the device counts two asks: the
  // first gets the pending reply, the job goes from queued to done, and the second gets the
  // answer. With a job that stays queued, the wait runs out after the first ask.
  const AskCase cases[] = {
      {"only spaces", "  \t ", "", {}, {}, false, 0, "", "Ask anything your wiki knows",
       "Answers cite the pages they came from.", ""},
      {"only line breaks", "\n\n", "", {}, {}, true, 0, "", "Ask anything your wiki knows",
       "Answers cite the pages they came from.", ""},
      {"scoped, nothing asked", "", "Mobile App", {}, {}, false, 0, "", "Ask anything your wiki knows",
       "Scoped to Mobile App.", ""},
      {"answered", "  why?\n", "", {Scripted::json(200, kAskCited)}, {}, true, 1, "why?", "", "", "why?"},
      {"scoped question", "how?", "Mobile App", {Scripted::json(200, kAskCited)}, {}, true, 1, "how?", "", "", "how?"},
      {"answered after the device", "why?", "", {Scripted::json(200, kAskPending), Scripted::json(200, kAskCited)},
       {askJob("queued"), askJob("done")}, true, 2, "why?", "", "", "why?"},
      {"device too slow", "why?", "", {Scripted::json(200, kAskPending)}, {askJob("queued")}, true, 1, "why?",
       "Could not ask", kAskTimeOut, ""},
      {"server error", "why?", "", {Scripted::json(500, R"({"error":"boom"})")}, {}, true, 1, "why?", "Could not ask",
       "", ""},
      {"not an answer", "why?", "", {Scripted::json(200, "[1,2")}, {}, true, 1, "why?", "Could not ask", "", ""},
  };
  for (const auto& c : cases) {
    // A new transport for each case starts the request count at zero; the road picks it up when
    // the question is sent.
    transport = std::make_shared<ScriptedTransport>();
    transport->on("POST", "/v1/ask", c.askReplies);
    if (!c.jobReplies.empty()) transport->on("GET", "/v1/model-jobs/j1", c.jobReplies);
    auto model = makeModel();
    model->setQuestion(QString::fromUtf8(c.question));
    model->setProject(QString::fromUtf8(c.project));
    EXPECT_EQ(model->canAsk(), c.canAsk) << c.name;
    model->ask();
    finish(*model);

    EXPECT_EQ(transport->count("POST", "/v1/ask"), c.sent) << c.name;
    if (c.sent > 0) {
      // The ask is recorded before any job poll, so the first request is the one to inspect.
      const QJsonObject body = QJsonDocument::fromJson(transport->requests().front().body).object();
      EXPECT_EQ(body.value("question").toString(), QString::fromUtf8(c.sentQuestion)) << c.name;
      EXPECT_EQ(body.value("project").toString(), QString::fromUtf8(c.project)) << c.name;
      // A missing key also reads as an empty string above, so this separates a project that was
      // left out from one sent empty.
      EXPECT_EQ(body.contains("project"), *c.project != '\0') << c.name;
    }
    EXPECT_EQ(model->showsAnswer(), *c.title == '\0') << c.name;
    EXPECT_EQ(model->contentTitle(), QString::fromUtf8(c.title)) << c.name;
    if (!c.message.isEmpty()) {
      EXPECT_EQ(model->contentMessage(), c.message) << c.name;
    }
    // For failures without a pinned text, some message and the retry button are still required.
    if (QByteArrayView(c.title) == "Could not ask") {
      EXPECT_FALSE(model->contentMessage().isEmpty()) << c.name;
      EXPECT_TRUE(model->contentRetry()) << c.name;
    }
    // Stays empty after a failure, as no answer has arrived in this model.
    EXPECT_EQ(model->asked(), QString::fromUtf8(c.asked)) << c.name;
    EXPECT_EQ(model->question(), QString::fromUtf8(c.question)) << c.name << ": the field keeps its text";
    EXPECT_EQ(model->buttonLabel(), u"Ask") << c.name;
  }
}

TEST_F(AskPageFixture, WhileAskingTheButtonWaitsAndASecondQuestionIsIgnored) {
  holdRequests = true;
  transport->on("POST", "/v1/ask", {Scripted::json(200, kAskCited)});
  auto model = makeModel();
  model->setQuestion(QStringLiteral("first"));
  model->ask();
  // The task runs up to its first real wait inside ask(), so the loading state is visible without
  // running the event loop.
  EXPECT_TRUE(model->asking());
  EXPECT_FALSE(model->canAsk());
  EXPECT_EQ(model->buttonLabel(), u"Asking\u2026");
  EXPECT_EQ(model->contentTitle(), kAskReadingTitle);
  EXPECT_EQ(model->contentKind(), static_cast<int>(design::PlaceholderKind::Loading));

  // The field may change during a question; the running one keeps the text it took at the start,
  // and this second ask returns at once.
  model->setQuestion(QStringLiteral("second"));
  model->ask();
  gate.cancel();
  finish(*model);
  // One request and the first text together show that the second question was dropped, not queued.
  EXPECT_EQ(transport->count("POST", "/v1/ask"), 1u);
  EXPECT_EQ(model->asked(), u"first");
}

TEST_F(AskPageFixture, APendingQuestionSaysItWaitsForTheDeviceUntilItEnds) {
  // Thirty queued polls 0.01 seconds apart keep the job waiting for about 0.3 seconds, long enough
  // to observe the title, and far below the 30 second limit set for this model.
  std::vector<Scripted> queued(30, askJob("queued"));
  queued.push_back(askJob("done"));
  transport->on("POST", "/v1/ask", {Scripted::json(200, kAskPending), Scripted::json(200, kAskCited)});
  transport->on("GET", "/v1/model-jobs/j1", queued);
  auto model = makeModel({30, 0.01});
  model->setQuestion(QStringLiteral("why?"));
  model->ask();
  // Waits for a state that exists only between the pending reply and the final answer, so it has
  // to be caught before finish.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->contentTitle() == kAskWaitingTitle; }, 5000));
  EXPECT_TRUE(model->asking());
  finish(*model);
  EXPECT_TRUE(model->showsAnswer());
}

TEST_F(AskPageFixture, AnErrorHidesTheAnswerAndTheNextAnswerReplacesBoth) {
  // One reply for each of the three questions, in order: an answer, no reply at all, and an answer
  // without sources.
  transport->on("POST", "/v1/ask",
                {Scripted::json(200, kAskCited), Scripted::noConnection(),
                 Scripted::json(200, R"({"answer":"Plain.","citations":[]})")});
  auto model = makeModel();
  model->setQuestion(QStringLiteral("one"));
  model->ask();
  finish(*model);
  // The source without an address is listed too; it is only disabled.
  EXPECT_EQ(model->citationList().size(), 4);

  model->setQuestion(QStringLiteral("two"));
  model->ask();
  finish(*model);
  EXPECT_FALSE(model->showsAnswer());
  EXPECT_EQ(model->contentTitle(), u"Could not ask");
  // The failed question does not replace the one the stored answer belongs to.
  EXPECT_EQ(model->asked(), u"one");

  model->setQuestion(QStringLiteral("three"));
  model->ask();  // the retry asks the field's current text
  finish(*model);
  EXPECT_TRUE(model->showsAnswer());
  EXPECT_EQ(model->asked(), u"three");
  EXPECT_EQ(model->answerText(), u"Plain.");
  // The new answer's empty list replaces the four earlier sources instead of adding to them.
  EXPECT_TRUE(model->citationList().isEmpty());
}

TEST_F(AskPageFixture, SourcesOpenTheWikiPageOrTheBrowser) {
  transport->on("POST", "/v1/ask", {Scripted::json(200, kAskCited)});
  auto model = makeModel();
  model->setQuestion(QStringLiteral("why?"));
  model->ask();
  finish(*model);

  const QVariantList rows = model->citationList();
  ASSERT_EQ(rows.size(), 4);
  const bool enabled[] = {true, true, true, false};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[i].toMap().value("index").toInt(), i + 1);
    EXPECT_EQ(rows[i].toMap().value("enabled").toBool(), enabled[i]) << i;
  }
  EXPECT_EQ(rows[0].toMap().value("quote").toString(), u"Start here");

  model->openCitation(0);
  EXPECT_EQ(router.pendingSlug(), u"onboarding");
  EXPECT_EQ(router.destination(), window::Destination::Wiki);
  // Put back to Ask so that the next check can tell that opening the browser leaves the page where
  // it is.
  router.setDestination(window::Destination::Ask);
  model->openCitation(1);
  EXPECT_EQ(opener.opened, QList<QUrl>{QUrl("https://docs.example.test")});
  EXPECT_EQ(router.destination(), window::Destination::Ask);
  model->openCitation(2);
  EXPECT_EQ(router.pendingSlug(), u"roadmap");
  router.setPendingSlug(QString());
  // Put back again, so that a click that wrongly opened a page would show as a change of
  // destination.
  router.setDestination(window::Destination::Ask);
  model->openCitation(3);
  // Index 9 lies past the four sources and has to be ignored like the disabled one.
  model->openCitation(9);
  EXPECT_EQ(router.destination(), window::Destination::Ask);
  EXPECT_EQ(opener.opened.size(), 1);

  model->openPage(QStringLiteral("onboarding"));
  EXPECT_EQ(router.pendingSlug(), u"onboarding");
  EXPECT_EQ(router.destination(), window::Destination::Wiki);
}

TEST_F(AskPageFixture, ProjectNamesLoadOnceSortedAndAFailureTriesAgain) {
  // The first load fails and the second succeeds; the names arrive out of order to make the
  // sorting visible.
  transport->on("GET", "/v1/sources/projects",
                {Scripted::noConnection(),
                 Scripted::json(200, R"({"projects":[{"project":"beta","sources":1},{"project":"Alpha","sources":2},)"
                                     R"({"project":"gamma","sources":3}]})")});
  auto model = makeModel();
  ProjectList& projects = *model->projects();
  // Runs the event loop until the load has ended, so the checks below see its final state.
  QCoro::waitFor(projects.loadTask());
  EXPECT_FALSE(projects.loaded());
  EXPECT_TRUE(projects.names().isEmpty());
  QCoro::waitFor(projects.loadTask());
  EXPECT_TRUE(projects.loaded());
  EXPECT_EQ(projects.names(), (QStringList{"Alpha", "beta", "gamma"}));
  QCoro::waitFor(projects.loadTask());
  // The third load sent nothing, since the names were already there.
  EXPECT_EQ(transport->count("GET", "/v1/sources/projects"), 2u);
}

TEST_F(AskPageFixture, AQuestionOutlivingItsPageTouchesNothing) {
  holdRequests = true;
  transport->on("POST", "/v1/ask", {Scripted::json(200, kAskCited)});
  auto model = makeModel();
  model->setQuestion(QStringLiteral("why?"));
  model->ask();
  // Destroys the model while its call is held at the gate, leaving the task suspended.
  model.reset();
  gate.cancel();
  // Gives the resumed call time to reach the transport and come back to the task, which must then
  // stop without using the destroyed model.
  QTest::qWait(50);
  // The request still went out: leaving the page does not cancel the question.
  EXPECT_EQ(transport->count("POST", "/v1/ask"), 1u);
}

}  // namespace
}  // namespace velmora::kit::ask
