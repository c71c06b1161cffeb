/*
 * Tests the ask loop against a scripted transport that plays prepared replies and records the
 * requests, and tests the two static helpers directly. The fixture's ask runs the coroutine to its
 * end with very short pauses, and the tests then look at the result, the recorded requests and the
 * number of onWait calls. Requests add up within one test, while each test starts with a fresh
 * fixture.
 */
#include <QTimer>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "kit/api/api_client.hpp"
#include "kit/api/records/answer.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"

namespace velmora::kit::api {
namespace {

using testing::Scripted;
using testing::ScriptedTransport;
using std::chrono::milliseconds;

// The retry_after of one second does not slow the tests, since the fixture's ask gives its own
// interval and that takes precedence.
const QByteArray pending = R"({"status":"pending","poll":"/v1/model-jobs/j1","retry_after":1})";
const QByteArray done = R"({"answer":"Because.","status":"done"})";
Scripted job(const char* status) { return Scripted::json(200, QByteArray(R"({"status":")") + status + "\"}"); }

class AskTest : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  APIClient client{QUrl("https://brain.test"), QStringLiteral("tok"), transport};
  int waits = 0;
  std::function<void()> onWait = [this] { ++waits; };

  // Blocks the test while Qt's event loop keeps running, so sleeps and timers still fire. The
  // default interval of 0.001 s comes to 1 ms.
  Result<Answer> ask(double maxWait = 5, std::optional<double> interval = 0.001, async::CancelToken cancel = {}) {
    return QCoro::waitFor(client.ask("why?", std::nullopt, onWait, maxWait, interval, cancel));
  }
};

TEST_F(AskTest, AnAnswerThatIsNotPendingComesBackAtOnce) {
  // The second reply has no status at all and must count as finished too.
  for (const QByteArray& reply : {done, QByteArray(R"({"answer":"x"})")}) {
    transport->on("POST", "/v1/ask", {Scripted::json(200, reply)});
    const auto answer = ask();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->answer, reply == done ? "Because." : "x");
  }
  EXPECT_EQ(waits, 0);
  // One post for each pass, so neither reply led to a poll.
  EXPECT_EQ(transport->requests().size(), 2u);
}

TEST_F(AskTest, WaitsForTheJobThenAsksAgain) {
  transport->on("POST", "/v1/ask", {Scripted::json(200, pending), Scripted::json(200, done)});
  transport->on("GET", "/v1/model-jobs/j1", {job("queued"), job("claimed"), job("claimed"), job("done")});
  const auto answer = ask();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->answer, "Because.");
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(transport->count("GET", "/v1/model-jobs/j1"), 4u);  // three keep waiting, the fourth leads on
  EXPECT_EQ(transport->count("POST", "/v1/ask"), 2u);
  // The first and last requests are the two posts; equal bodies show that the question is repeated
  // unchanged.
  EXPECT_EQ(transport->requests().back().body, transport->requests().front().body);
}

TEST_F(AskTest, ARefusedPollEndsTheWaitButAServerErrorDoesNot) {
  transport->on("POST", "/v1/ask", {Scripted::json(200, pending), Scripted::json(200, done)});
  transport->on("GET", "/v1/model-jobs/j1", {Scripted::json(404, R"({"error":"gone"})")});
  const auto refused = ask();
  ASSERT_FALSE(refused.has_value());
  // The text in the 404 reply's "error" field has to reach the caller.
  EXPECT_EQ(refused.error(), Failure(APIError::notFound("gone")));

  transport->on("POST", "/v1/ask", {Scripted::json(200, pending), Scripted::json(200, done)});
  // A server error, a lost connection and a 200 that cannot be decoded must each lead to another
  // poll; the fourth reply then releases the second ask.
  transport->on("GET", "/v1/model-jobs/j1",
                {Scripted::json(500, "oops"), Scripted::noConnection(), Scripted::json(200, "not json"), job("done")});
  const auto answer = ask();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->answer, "Because.");
}

TEST_F(AskTest, ANewJobPathMovesThePollingWithoutWaitingAgain) {
  // Three posts are expected: the first names j1, the second names j2 once j1 is done, and the
  // third brings the answer. The retry_after of 30 in the second must not stretch the pause.
  transport->on("POST", "/v1/ask",
                {Scripted::json(200, pending),
                 Scripted::json(200, R"({"status":"pending","poll":"/v1/model-jobs/j2","retry_after":30})"),
                 Scripted::json(200, done)});
  transport->on("GET", "/v1/model-jobs/j1", {job("done")});
  transport->on("GET", "/v1/model-jobs/j2", {job("queued"), job("done")});
  const auto answer = ask();
  ASSERT_TRUE(answer.has_value());
  // Changing to j2 happens inside the same wait, so onWait is not called again.
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(transport->count("GET", "/v1/model-jobs/j2"), 2u);
}

TEST_F(AskTest, APendingAnswerWithoutAJobFailsAndSendsNothingMore) {
  // In turn: no poll path, a path outside the job prefix, a dot segment that would climb out of
  // it, and a query.
  for (const QByteArray& reply : {QByteArray(R"({"status":"pending"})"),
                                  QByteArray(R"({"status":"pending","poll":"/v1/jobs/1"})"),
                                  QByteArray(R"({"status":"pending","poll":"/v1/model-jobs/../tokens"})"),
                                  QByteArray(R"({"status":"pending","poll":"/v1/model-jobs/j1?x=1"})")}) {
    SCOPED_TRACE(reply.toStdString());
    transport->on("POST", "/v1/ask", {Scripted::json(200, reply)});
    // The transport is shared by all passes, so the count is taken anew before each ask.
    const std::size_t before = transport->requests().size();
    const auto answer = ask();
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), Failure(APIError::decoding("The server named no job to wait for.")));
    // Only the post itself is added; the unusable path is never requested.
    EXPECT_EQ(transport->requests().size(), before + 1);
  }
  // The path is vetted before onWait, so these failures never announce a wait.
  EXPECT_EQ(waits, 0);
}

TEST_F(AskTest, GivesUpAfterTheDeadline) {
  transport->on("POST", "/v1/ask", {Scripted::json(200, pending)});
  transport->on("GET", "/v1/model-jobs/j1", {job("queued")});
  // The job stays queued, so only the limit of 50 ms, with pauses of 10 ms, can end this wait.
  const auto answer = ask(0.05, 0.01);
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(),
            Failure(APIError::transport(QStringLiteral(
                "Your device did not answer in time \u2014 is \u201CRun Brain Jobs with My Subscription\u201D on?"))));
  // How many polls fit before the limit depends on timing, so only a lower bound is checked.
  EXPECT_GE(transport->count("GET", "/v1/model-jobs/j1"), 1u);
}

TEST_F(AskTest, ACancelDuringTheSleepSendsNothingMore) {
  transport->on("POST", "/v1/ask", {Scripted::json(200, pending)});
  const async::CancelToken cancel;
  // The lambda holds a copy of the token, and cancelling that copy must reach the one given to
  // ask. At 50 ms the first sleep of 10 s is still running and the limit of 300 s is far off.
  QTimer::singleShot(50, [cancel] { cancel.cancel(); });
  const auto answer = ask(300, 10, cancel);
  ASSERT_FALSE(answer.has_value());
  EXPECT_TRUE(std::holds_alternative<Cancelled>(answer.error()));
  // Just the first post: the loop leaves before its first poll.
  EXPECT_EQ(transport->requests().size(), 1u);
}

TEST(AskWaitInterval, FollowsTheGivenIntervalElseTheServersClamped) {
  EXPECT_EQ(APIClient::askWaitInterval(std::nullopt, 0), std::chrono::seconds(1));
  EXPECT_EQ(APIClient::askWaitInterval(std::nullopt, -3), std::chrono::seconds(1));
  EXPECT_EQ(APIClient::askWaitInterval(std::nullopt, 45), std::chrono::seconds(30));
  EXPECT_EQ(APIClient::askWaitInterval(std::nullopt, 7), std::chrono::seconds(7));
  EXPECT_EQ(APIClient::askWaitInterval(std::nullopt, std::nullopt), std::chrono::seconds(2));
  // With both given, the caller's half second wins over the server's 10 seconds.
  EXPECT_EQ(APIClient::askWaitInterval(0.5, 10), milliseconds(500));
}

TEST(AskJobPath, OnlyAPlainPathUnderTheJobPrefixIsPolled) {
  // "%41" is a valid escape that decodes to a plain letter, and several segments are allowed.
  for (const char* path : {"/v1/model-jobs/j1", "/v1/model-jobs/a.b_c~d-e/%41", "/v1/model-jobs/x/y"}) {
    EXPECT_TRUE(APIClient::isJobPath(path)) << path;
  }
  // Among these, the bare prefix and "a//b" leave an empty segment, "%2e%2E" decodes to "..",
  // "a%2Fb" hides a slash, "%zz" is no escape, and "/V1" fails because the prefix is matched by
  // case.
  for (const char* path : {"/v1/jobs/1", "/v1/model-jobs/", "/v1/model-jobs/..", "/v1/model-jobs/./x",
                           "/v1/model-jobs/%2e%2E", "/v1/model-jobs/a%2Fb", "/v1/model-jobs/j1#f",
                           "/v1/model-jobs/j 1", "/v1/model-jobs/a//b", "/v1/model-jobs/%zz", "/V1/model-jobs/j1"}) {
    EXPECT_FALSE(APIClient::isJobPath(path)) << path;
  }
}

}  // namespace
}  // namespace velmora::kit::api
