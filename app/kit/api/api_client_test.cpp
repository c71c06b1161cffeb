#include "kit/api/api_client.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "kit/api/decode.hpp"
#include "kit/api/json_body.hpp"
#include "kit/api/records/answer.hpp"
#include "kit/api/records/me.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/api/records/pages.hpp"
#include "kit/api/records/search.hpp"
#include "kit/api/records/usage.hpp"
#include "kit/api/testing/log_capture.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"

namespace velmora::kit::api {
namespace {

using testing::ScriptedTransport;

APIClient clientAt(const QString& base, std::optional<QString> token = QStringLiteral("tok"),
                   std::shared_ptr<HTTPTransport> transport = std::make_shared<ScriptedTransport>()) {
  return APIClient(QUrl(base), std::move(token), std::move(transport));
}

TEST(APIClientURL, JoinsTheBasePathAndThePath) {
  struct Case {
    const char* base;
    const char* path;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
           {"https://brain.test/", "/v1/me", "https://brain.test/v1/me"},
           {"https://brain.test/api", "/v1/me", "https://brain.test/api/v1/me"},
           {"https://brain.test", "/v1/me", "https://brain.test/v1/me"},
           {"https://brain.test//", "/v1/me", "https://brain.test//v1/me"},
           {"https://brain.test/a%20b/", "/v1/pages/x%2Fy", "https://brain.test/a%20b/v1/pages/x%2Fy"},
           {"https://brain.test/?old=1", "/v1/me", "https://brain.test/v1/me"},
       }) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(clientAt(c.base).url(c.path).toString(QUrl::FullyEncoded), c.expected);
  }
}

TEST(APIClientURL, KeepsOnlyPresentQueryPairsInOrder) {
  const APIClient client = clientAt("https://brain.test");
  EXPECT_EQ(client.url("/v1/pages", {{"limit", "20"}, {"cursor", std::nullopt}}).query(QUrl::FullyEncoded),
            "limit=20");
  EXPECT_FALSE(client.url("/v1/pages", {{"cursor", std::nullopt}}).hasQuery());
  EXPECT_EQ(client.url("/v1/search", {{"project", ""}}).query(QUrl::FullyEncoded), "project=");
  // What the server reads back is exactly what was given.
  const QUrl url = client.url("/v1/search", {{"q", "a+b&c=d é#?"}});
  EXPECT_EQ(url.query(QUrl::FullyEncoded), "q=a%2Bb%26c%3Dd%20%C3%A9%23%3F");
}

TEST(APIClientToken, MayTravelOnlyOverHTTPSOrToLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (const Case& c : std::vector<Case>{
           {"https://brain.test", true},
           {"HTTPS://brain.test", true},
           {"http://brain.test", false},
           {"http://localhost:8080", true},
           {"http://LocalHost", true},
           {"ftp://localhost", true},
           {"http://127.0.0.1:9", true},
           {"http://127.0.0.2", false},
           {"http://[::1]:3000", true},
           {"http://localhost.evil.test", false},
           {"http://10.0.0.1", false},
       }) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(APIClient::mayCarryToken(QUrl(c.url)), c.allowed);
  }
  EXPECT_FALSE(APIClient::mayCarryToken(std::nullopt));
}

TEST(APIClientRequest, CarriesAcceptAndTheTokenWhenAuthorized) {
  const auto request = clientAt("https://brain.test").makeRequest("GET", "/v1/me", {}, nullptr, nullptr);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->header("Accept"), "application/json");
  EXPECT_EQ(request->header("Authorization"), "Bearer tok");
  EXPECT_TRUE(request->header("Content-Type").isNull());
  EXPECT_TRUE(request->body.isEmpty());
  EXPECT_EQ(request->timeout, std::chrono::seconds(60));
  EXPECT_EQ(request->headers.size(), 2);
}

TEST(APIClientRequest, RefusesBeforeSendingWithoutATokenOrOverPlainHTTP) {
  for (const std::optional<QString>& token : {std::optional<QString>{}, std::optional<QString>{""}}) {
    const auto request = clientAt("https://brain.test", token).makeRequest("GET", "/v1/me", {}, nullptr, nullptr);
    ASSERT_FALSE(request.has_value());
    EXPECT_EQ(request.error(), Failure(APIError::unauthorized("Sign in to Velmora first.")));
  }
  const auto plain = clientAt("http://brain.test").makeRequest("GET", "/v1/me", {}, nullptr, nullptr);
  ASSERT_FALSE(plain.has_value());
  EXPECT_EQ(plain.error(), Failure(APIError::transport(APIClient::tokenNeedsHTTPSMessage)));
}

TEST(APIClientRequest, AnUnauthorizedRequestNeverCarriesTheToken) {
  const auto request = clientAt("http://brain.test").makeRequest("GET", "/x", {}, nullptr, nullptr, false);
  ASSERT_TRUE(request.has_value());
  EXPECT_TRUE(request->header("Authorization").isNull());
}

TEST(APIClientRequest, WritesJSONAndFormBodies) {
  const APIClient client = clientAt("https://brain.test");
  JsonBody json;
  json.value["b"] = 1;
  json.value["a"] = "x";
  const auto withJson = client.makeRequest("POST", "/j", {}, &json, nullptr);
  ASSERT_TRUE(withJson.has_value());
  EXPECT_EQ(withJson->body, R"({"b":1,"a":"x"})");
  EXPECT_EQ(withJson->header("Content-Type"), "application/json");

  const APIClient::FormList form{{"client_id", "velmora-cli"}};
  const auto withForm = client.makeRequest("POST", "/f", {}, nullptr, &form);
  ASSERT_TRUE(withForm.has_value());
  EXPECT_EQ(withForm->body, "client_id=velmora-cli");
  EXPECT_EQ(withForm->header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(APIClientRequest, ABodyTheWriterRefusesFailsWithItsOwnError) {
  JsonBody json;
  json.value["markdown"] = std::string("\xff\xfe");
  const auto request = clientAt("https://brain.test").makeRequest("PUT", "/p", {}, &json, nullptr);
  ASSERT_FALSE(request.has_value());
  const auto* error = std::get_if<EncodeError>(&request.error());
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->message.contains("UTF-8")) << error->message;
}

TEST(APIClientRequest, ALoneSurrogateInAnOperationsBodyIsAnEncodeErrorAndNothingIsSent) {
  const auto transport = std::make_shared<ScriptedTransport>();
  const APIClient client = clientAt("https://brain.test", QStringLiteral("tok"), transport);
  const QString broken = QStringLiteral("note ") + QChar(0xD800);
  const Result<Page> saved = QCoro::waitFor(client.savePage("p", broken, std::nullopt, std::nullopt));
  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(std::holds_alternative<EncodeError>(saved.error()));
  EXPECT_TRUE(transport->requests().empty());
}

TEST(APIClientForm, EncodesAllButUnicodeLettersDigitsAndUnreserved) {
  EXPECT_EQ(APIClient::formEncode({}), "");
  EXPECT_EQ(APIClient::formEncode({{"client_id", "velmora-cli"}}), "client_id=velmora-cli");
  EXPECT_EQ(APIClient::formEncode({{"grant_type", "urn:ietf:params:oauth:grant-type:device_code"}}),
            "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code");
  EXPECT_EQ(APIClient::formEncode({{"a b", "é1~+&="}, {"x", "日本"}}), "a%20b=é1~%2B%26%3D&x=日本");
}

TEST(APIClientSend, A204WithAnEmptyBodySucceedsAndThenFailsToDecode) {
  const auto transport = std::make_shared<ScriptedTransport>();
  transport->on("GET", "/v1/me", {testing::Scripted::json(204, "")});
  const APIClient client = clientAt("https://brain.test", QStringLiteral("tok"), transport);
  const auto request = client.makeRequest("GET", "/v1/me", {}, nullptr, nullptr);
  const auto sent = QCoro::waitFor(client.send(*request));
  ASSERT_TRUE(sent.has_value());
  EXPECT_TRUE(sent->bytes.isEmpty());
  const Result<Me> me = QCoro::waitFor(client.me());
  ASSERT_FALSE(me.has_value());
  EXPECT_EQ(me.error(), Failure(APIError::decoding("The server's response was not what this app expected (Me).")));
}

TEST(APIClientSend, ANetworkFailureBecomesATransportError) {
  // The network layer's words end as a sentence, whatever layer made them.
  EXPECT_EQ(APIClient::transportError(NetworkFailure{"Connection refused"}),
            Failure(APIError::transport("Could not reach Velmora: Connection refused.")));
  EXPECT_EQ(APIClient::transportError(NetworkFailure{"The server did not answer in time. Try again in a minute."}),
            Failure(APIError::transport(
                "Could not reach Velmora: The server did not answer in time. Try again in a minute.")));
  EXPECT_EQ(APIClient::transportError(Cancelled{}), Failure(Cancelled{}));
  EXPECT_EQ(APIClient::transportError(APIError::transport("The server sent a response that is not HTTP")),
            Failure(APIError::transport("The server sent a response that is not HTTP")));
}

TEST(APIClientDecode, NamesTheTypeItExpected) {
  const auto page = APIClient::decode<Page>("[]");
  EXPECT_EQ(page.error(), Failure(APIError::decoding("The server's response was not what this app expected (Page).")));
  const auto list = APIClient::decode<std::vector<ModelConnection>>(R"({"role":"main"})");
  EXPECT_EQ(list.error(), Failure(APIError::decoding(
                              "The server's response was not what this app expected (Array<ModelConnection>).")));
  EXPECT_TRUE(APIClient::decode<std::vector<ModelConnection>>(R"([{"role":"main"}])").has_value());
}

TEST(APIClientDecode, LogsWhereAReplyFailedNeverItsValues) {
  const testing::LogCapture log;
  const auto usage = APIClient::decode<Usage>(
      R"({"days":[{"day":"2024-05-01","model_requests":1,"prompt_tokens":2,"completion_tokens":3,"d1_queries":4,)"
      R"("emails_sent":5},{"day":"vlm_0123456789abcdef","model_requests":"vlm_0123456789abcdef"}]})");
  EXPECT_FALSE(usage.has_value());
  EXPECT_TRUE(log.text().contains(u"velmora.kit.api")) << log.text();
  EXPECT_TRUE(log.text().contains(u"Usage at .days[1].model_requests")) << log.text();
  EXPECT_FALSE(log.text().contains(u"vlm_")) << log.text();
}

TEST(APIClientOperations, WithoutATokenNothingIsSent) {
  const auto transport = std::make_shared<ScriptedTransport>();
  const APIClient client = clientAt("https://brain.test", std::nullopt, transport);
  const Failure unauthorized = APIError::unauthorized("Sign in to Velmora first.");
  EXPECT_EQ(QCoro::waitFor(client.pages(20)).error(), unauthorized);
  EXPECT_EQ(QCoro::waitFor(client.page("x")).error(), unauthorized);
  EXPECT_EQ(QCoro::waitFor(client.savePage("x", "m", 1, std::nullopt)).error(), unauthorized);
  EXPECT_EQ(QCoro::waitFor(client.search("q", std::nullopt, 5)).error(), unauthorized);
  EXPECT_EQ(QCoro::waitFor(client.createNote("b", std::nullopt, std::nullopt, std::nullopt)).error(), unauthorized);
  EXPECT_EQ(QCoro::waitFor(client.me()).error(), unauthorized);
  EXPECT_EQ(QCoro::waitFor(client.disconnectModel(ModelRole::Main)).error(), unauthorized);
  EXPECT_TRUE(transport->requests().empty());
}

TEST(APIClientPrinting, NeverShowsASecret) {
  const auto request = clientAt("https://brain.test", QStringLiteral("tok-secret")).makeRequest("GET", "/v1/me", {},
                                                                                                   nullptr, nullptr);
  EXPECT_THAT(::testing::PrintToString(*request), ::testing::Not(::testing::HasSubstr("tok-secret")));
  EXPECT_THAT(::testing::PrintToString(clientAt("https://brain.test", QStringLiteral("tok-secret"))),
              ::testing::Not(::testing::HasSubstr("tok-secret")));
  const auto withPassword = clientAt("https://me:pw-secret@brain.test", QStringLiteral("tok-secret"))
                                .makeRequest("GET", "/v1/me", {}, nullptr, nullptr);
  EXPECT_THAT(::testing::PrintToString(*withPassword), ::testing::Not(::testing::HasSubstr("pw-secret")));
  const ModelConnectRequest connect("openai", "sk-very-secret", "gpt");
  EXPECT_THAT(::testing::PrintToString(connect), ::testing::Not(::testing::HasSubstr("sk-very-secret")));
}

}  // namespace
}  // namespace velmora::kit::api
