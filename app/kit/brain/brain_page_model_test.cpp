/*
 * Drives BrainPageModel over a scripted transport, with no network or web view, and checks the
 * resulting phase, the message and how many probes were sent. A test changes the fixture's fields
 * and then calls followAccount to play an account change. Where the test calls check itself it
 * waits on the task; where the model starts the check, it spins the event loop until the phase
 * arrives.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/brain/brain_page_model.hpp"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "kit/async/cancellable_sleep.hpp"

namespace velmora::kit::brain {
namespace {

using testing::Scripted;
using testing::ScriptedTransport;
using Phase = BrainPageModel::Phase;

// Plays the account's call by giving the operation a client on the scripted transport. The pointer
// is taken by value, so the coroutine keeps its transport alive while suspended even if the
// fixture's own pointer is replaced.
QCoro::Task<api::Result<void>> brainProbeThrough(std::shared_ptr<ScriptedTransport> transport,
                                                 api::ApiOperation<void> operation) {
  auto running = operation(api::APIClient(QUrl("https://brain.test"), QStringLiteral("tok"), transport));
  co_return co_await std::move(running);
}

// A probe that answers only when the gate opens, whatever the page did meanwhile.
QCoro::Task<api::Result<void>> heldBrainProbe(async::CancelToken gate, api::Result<void> outcome) {
  // Cancelling the gate is what ends this sleep; the hour only keeps it from ending by itself
  // during a test. The model's own token is not consulted, so a superseded probe still delivers
  // its outcome, late.
  co_await async::sleepUnlessCancelled(std::chrono::hours(1), gate);
  co_return outcome;
}

class BrainPageFixture : public ::testing::Test {
 protected:
  // The lambdas capture the fixture and read its fields at each call, so a model already built
  // sees later changes. The fixture must outlive the model.
  BrainPageAccount account() {
    return {
        [this] { return signedIn; },
        [this] { return activeId; },
        [this] { return authProblem; },
        [this](api::ApiOperation<void> operation) { return brainProbeThrough(transport, std::move(operation)); },
    };
  }

  bool signedIn = true;
  QString activeId = QStringLiteral("ws_1");
  std::optional<QString> authProblem;
  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
};

// For a Failed row the message is only required to be non-empty, since its text comes from the API
// error; the other rows compare it exactly. probes is the expected number of graph requests, 0
// where the check ends before asking the server.
struct BrainPhaseCase {
  const char* name;
  bool signedIn;
  std::optional<QString> authProblem;
  std::vector<Scripted> probe;
  Phase phase;
  QString message;
  std::size_t probes;
};

TEST_F(BrainPageFixture, TheCheckEndsInItsPhase) {
  const QString refusedText = QStringLiteral("Velmora refused the saved sign-in. Sign in again.");
  const BrainPhaseCase cases[] = {
      {"signed out", false, std::nullopt, {}, Phase::SignedOut, "Sign in to Velmora to open the 3D brain.", 0},
      {"signed out after a refusal", false, refusedText, {}, Phase::SignedOut, refusedText, 0},
      {"accepted", true, std::nullopt, {Scripted::json(200, R"({"nodes":[]})")}, Phase::Ready, "", 1},
      {"refused", true, std::nullopt, {Scripted::json(401, R"({"error":"expired"})")}, Phase::SignedOut, refusedText, 1},
      {"refused, with the model's text", true, QStringLiteral("Your sign-in for R&D expired."),
       {Scripted::json(401, "{}")}, Phase::SignedOut, "Your sign-in for R&D expired.", 1},
      {"server error", true, std::nullopt, {Scripted::json(500, R"({"error":"down"})")}, Phase::Failed, "", 1},
      {"unreachable", true, std::nullopt, {Scripted::noConnection()}, Phase::Failed, "", 1},
  };
  for (const auto& c : cases) {
    // A fresh transport for each row starts the request count at zero and keeps one row's answers
    // from reaching the next.
    transport = std::make_shared<ScriptedTransport>();
    transport->on("GET", "/v1/graph", c.probe);
    signedIn = c.signedIn;
    authProblem = c.authProblem;
    BrainPageModel model(account());
    QCoro::waitFor(model.check());
    EXPECT_EQ(model.phase(), c.phase) << c.name;
    if (c.phase == Phase::Failed) {
      EXPECT_FALSE(model.message().isEmpty()) << c.name;
    } else {
      EXPECT_EQ(model.message(), c.message) << c.name;
    }
    EXPECT_EQ(transport->count("GET", "/v1/graph"), c.probes) << c.name;
  }
}

TEST_F(BrainPageFixture, RetryAndAccountChangesRunTheCheckAgain) {
  // The 500 fails the first check and the 200 lets the retry through. The third probe, after the
  // workspace change, is expected to succeed as well.
  transport->on("GET", "/v1/graph", {Scripted::json(500, "{}"), Scripted::json(200, "{}")});
  BrainPageModel model(account());
  EXPECT_EQ(model.checkKey(), u"0|ws_1|true");
  model.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.phase() == Phase::Failed; }, 5000));
  model.retry();
  EXPECT_EQ(model.checkKey(), u"1|ws_1|true");
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.phase() == Phase::Ready; }, 5000));
  EXPECT_EQ(transport->count("GET", "/v1/graph"), 2u);

  model.followAccount();  // nothing changed: no check
  EXPECT_EQ(transport->count("GET", "/v1/graph"), 2u);
  activeId = QStringLiteral("ws_2");
  // The key goes from 1|ws_1|true to 1|ws_2|true. The phase is moved to Checking before this call
  // returns, so the Ready awaited next can only come from the new check.
  model.followAccount();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.phase() == Phase::Ready; }, 5000));
  EXPECT_EQ(transport->count("GET", "/v1/graph"), 3u);
  signedIn = false;
  model.followAccount();
  // No wait is needed: when signed out, check finishes before its co_await, so the phase is
  // already set and the probe count stays at 3.
  EXPECT_EQ(model.phase(), Phase::SignedOut);
  EXPECT_EQ(transport->count("GET", "/v1/graph"), 3u);
}

TEST_F(BrainPageFixture, ASupersededCheckIsDropped) {
  async::CancelToken gate;
  int calls = 0;
  BrainPageAccount held = account();
  // The first call gets the held probe, which will end in a 500, and later calls go to the
  // transport. gate and calls are captured by reference, so they are declared before the model and
  // outlive it.
  held.call = [&](api::ApiOperation<void> operation) -> QCoro::Task<api::Result<void>> {
    if (++calls == 1) return heldBrainProbe(gate, std::unexpected(api::APIError::http(500, QStringLiteral("late"))));
    return brainProbeThrough(transport, std::move(operation));
  };
  transport->on("GET", "/v1/graph", {Scripted::json(200, "{}")});
  BrainPageModel model(std::move(held));
  model.start();
  activeId = QStringLiteral("ws_2");
  model.followAccount();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.phase() == Phase::Ready; }, 5000));
  // Only now does the first probe return its 500. It belongs to generation 1 while the model is at
  // 2, so it is dropped; without that comparison the phase would turn to Failed. The short wait
  // lets the event loop resume the old check.
  gate.cancel();
  QTest::qWait(20);
  EXPECT_EQ(model.phase(), Phase::Ready);
}

TEST_F(BrainPageFixture, ALoadFailureShowsOnlyOnTheWebView) {
  transport->on("GET", "/v1/graph", {Scripted::json(200, "{}")});
  BrainPageModel model(account());
  // A new model is in Checking, so this failure is ignored.
  model.loadFailed(2, -102);
  EXPECT_EQ(model.phase(), Phase::Checking);
  QCoro::waitFor(model.check());
  // Attached after the check, so it counts only the load failure's signal: one, because phase and
  // message are set before a single emit.
  QSignalSpy changes(&model, &BrainPageModel::changed);
  model.loadFailed(2, -102);
  EXPECT_EQ(model.phase(), Phase::Failed);
  EXPECT_EQ(model.message(), u"Could not load the brain page (the connection to the server failed).");
  EXPECT_EQ(changes.size(), 1);
}

// The engine's own text of a failure is a page template with markup; the page says what
// happened in words of its own, by the engine's error domain.
TEST_F(BrainPageFixture, ALoadFailureReadsAsASentenceOfOurs) {
  // Domain 1 has no entry in LoadDomain and takes the default branch. Only that branch and the
  // HTTP status one put the code into the text, so 404 and -2 appear while -102 does not.
  const struct {
    int domain;
    int code;
    const char16_t* sentence;
  } cases[] = {
      {7, 404, u"the server answered with status 404"},
      {2, -102, u"the connection to the server failed"},
      {3, -202, u"the server's certificate was not accepted"},
      {4, -320, u"the server's answer could not be read"},
      {6, -105, u"the server's address could not be found"},
      {1, -2, u"the web view stopped with error -2"},
  };
  transport->on("GET", "/v1/graph", {Scripted::json(200, "{}")});
  for (const auto& c : cases) {
    // Each row needs its own model: the first loadFailed leaves Ready, and a second one on the
    // same model would be ignored.
    BrainPageModel model(account());
    QCoro::waitFor(model.check());
    model.loadFailed(c.domain, c.code);
    EXPECT_EQ(model.message(), QStringLiteral("Could not load the brain page (") + QString::fromUtf16(c.sentence) + QStringLiteral(")."))
        << c.domain;
  }
}

}  // namespace
}  // namespace velmora::kit::brain
