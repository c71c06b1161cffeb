/*
 * Runs the device sign-in calls of APIClient against a ScriptedTransport, which answers from a
 * script and records the requests it is given. The tests that expect a reply script it for one
 * method and path first, then run the coroutine to its end with QCoro::waitFor and compare the
 * whole Result. Two rules recur: sign-in requests carry no Authorization header even when the
 * client holds a token, and plain HTTP to another host is refused before the transport is touched.
 * The poll interval is checked as a plain static function, with no client at all.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "kit/api/api_client.hpp"
#include "kit/api/records/device.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"

namespace velmora::kit::api {
namespace {

using testing::Scripted;
using testing::ScriptedTransport;

// One row of the table: the status and body of a reply, and the exact Result the poll must make of
// it. The name only labels a failure.
struct PollCase {
  const char* name;
  int status;
  QByteArray body;
  Result<DevicePoll> expected;
};

TEST(DevicePoll, MapsEveryAnswer) {
  // A 200 counts as issued only with a non-empty token, otherwise its raw body becomes the error
  // text. The same authorization_pending is a state to keep polling on under 400 but an error
  // under 401.
  const std::vector<PollCase> cases = {
      {"issued", 200, R"({"access_token":"vlm_abc"})", DevicePoll::issued("vlm_abc")},
      {"empty token", 200, R"({"access_token":""})",
       std::unexpected(APIError::http(200, R"({"access_token":""})"))},
      {"no token", 200, R"({})", std::unexpected(APIError::http(200, "{}"))},
      {"pending", 400, R"({"error":"authorization_pending"})", DevicePoll::pending()},
      {"slow down", 400, R"({"error":"slow_down"})", DevicePoll::slowDown()},
      {"expired", 400, R"({"error":"expired_token"})",
       std::unexpected(APIError::http(400, "The sign-in code expired. Start again."))},
      {"declined", 400, R"({"error":"access_denied"})", std::unexpected(APIError::http(400, "Sign-in was declined."))},
      {"invalid grant", 400, R"({"error":"invalid_grant"})", std::unexpected(APIError::http(400, "invalid_grant"))},
      {"not JSON", 400, "Bad Request", std::unexpected(APIError::http(400, "Bad Request"))},
      {"401 pending", 401, R"({"error":"authorization_pending"})",
       std::unexpected(APIError::unauthorized("authorization_pending"))},
  };
  for (const PollCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new transport for each row keeps the request count below at exactly one.
    const auto transport = std::make_shared<ScriptedTransport>();
    transport->on("POST", "/v1/device-auth/token", {Scripted::json(c.status, c.body)});
    const APIClient client(QUrl("https://brain.test"), QStringLiteral("held-token"), transport);
    EXPECT_EQ(QCoro::waitFor(client.devicePoll("dc")), c.expected);
    // ASSERT stops here on a wrong count, because the next line indexes the first request.
    ASSERT_EQ(transport->requests().size(), 1u);
    EXPECT_TRUE(transport->requests()[0].header("Authorization").isNull());
  }
}

TEST(DeviceSignIn, IsRefusedOverPlainHTTPToAnotherHostAndSendsNothing) {
  const auto transport = std::make_shared<ScriptedTransport>();
  const APIClient client(QUrl("http://brain.test"), std::nullopt, transport);
  const Failure refused = APIError::transport(APIClient::tokenNeedsHTTPSMessage);
  EXPECT_EQ(QCoro::waitFor(client.deviceAuthorize()).error(), refused);
  EXPECT_EQ(QCoro::waitFor(client.devicePoll("dc")).error(), refused);
  EXPECT_TRUE(transport->requests().empty());
}

TEST(DeviceSignIn, AuthorizeDecodesTheCodesWithoutAToken) {
  const auto transport = std::make_shared<ScriptedTransport>();
  transport->on("POST", "/v1/device-auth/code",
                {Scripted::json(200, R"({"device_code":"d","user_code":"U-1","verification_uri":"https://v.test"})")});
  const APIClient client(QUrl("http://localhost:8787"), QStringLiteral("held-token"), transport);
  const auto authorization = QCoro::waitFor(client.deviceAuthorize());
  ASSERT_TRUE(authorization.has_value());
  EXPECT_EQ(authorization->userCode, "U-1");
  EXPECT_TRUE(transport->requests()[0].header("Authorization").isNull());

  // Without user_code the record cannot be built, and the error names the record type that failed.
  transport->on("POST", "/v1/device-auth/code", {Scripted::json(200, R"({"device_code":"d"})")});
  EXPECT_EQ(QCoro::waitFor(client.deviceAuthorize()).error(),
            Failure(APIError::decoding("The server's response was not what this app expected (DeviceAuthorization).")));
}

TEST(DeviceSignIn, PollIntervalIsAtLeastFiveSeconds) {
  EXPECT_EQ(APIClient::pollInterval(std::nullopt), 5);
  EXPECT_EQ(APIClient::pollInterval(0), 5);
  EXPECT_EQ(APIClient::pollInterval(-2), 5);
  // Five is a floor, not only a default: 3 is raised to 5, while 8 passes unchanged.
  EXPECT_EQ(APIClient::pollInterval(3), 5);
  EXPECT_EQ(APIClient::pollInterval(4), 5);
  EXPECT_EQ(APIClient::pollInterval(5), 5);
  EXPECT_EQ(APIClient::pollInterval(8), 8);
  EXPECT_EQ(APIClient::pollInterval(3600), 3600);
}

}  // namespace
}  // namespace velmora::kit::api
