/*
 * Runs the real transport against servers on this machine and checks both directions: what a
 * request looks like on arrival, and which Failure a bad exchange becomes. Most tests script a
 * FakeService, call an APIClient that shares the fixture's transport, and wait with
 * QCoro::waitFor, which keeps the event loop turning. PartialServer stands in where an answer must
 * break off or stay unfinished, and two tests call the transport directly. The last tests pin how
 * redirects treat the token.
 */
#include "kit/api/network_transport.hpp"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "kit/api/api_client.hpp"
#include "kit/api/records/answer.hpp"
#include "kit/api/records/budget_settings.hpp"
#include "kit/api/records/device.hpp"
#include "kit/api/records/me.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/api/records/pages.hpp"
#include "kit/api/records/provider_catalog.hpp"
#include "kit/api/records/search.hpp"
#include "kit/api/records/sources.hpp"
#include "kit/api/records/tokens.hpp"
#include "kit/api/records/usage.hpp"
#include "kit/api/testing/printers.hpp"
#include "support/fake_service.hpp"
#include "support/temp_dir.hpp"

namespace velmora::kit::api {
namespace {

using velmora::testing::FakeService;
using velmora::testing::Recorded;
using velmora::testing::Reply;

constexpr const char* token = "tok-123456789";

APIClient clientFor(const std::string& url, std::shared_ptr<HTTPTransport> transport,
                    std::optional<QString> withToken = QString::fromUtf8(token)) {
  return APIClient(QUrl(QString::fromStdString(url)), std::move(withToken), std::move(transport));
}

// Reduces results of different types to one bool, so that operations can stand in a single table;
// the wait returns once the task has finished.
template <class T>
bool ran(QCoro::Task<Result<T>> task) {
  return QCoro::waitFor(std::move(task)).has_value();
}

// One client call and the request it must put on the wire. run takes the client as an argument, so
// the table can be built before there is one.
struct OperationCase {
  const char* name;
  std::function<bool(const APIClient&)> run;
  std::string method;
  std::string target;  // path and query exactly as they reached the server
  std::string body;
  std::string contentType;  // "" for none
  // False for the calls that go out without the token although the client has one.
  bool authorized = true;
};

ModelConnectRequest openAIRequest() { return ModelConnectRequest("openai", "sk-1", "gpt"); }

// Arguments are chosen to show encoding and omission. The slug "a b/c" must arrive as "a%20b%2Fc",
// so that its slash stays inside one segment. A null QString leaves nothing in the search query,
// while savePage writes an absent version as null. usage(90) arrives as days=31, a value lowered
// by the client.
std::vector<OperationCase> operationCases() {
  using C = const APIClient&;
  const std::string json = "application/json";
  return {
      {"pages", [](C c) { return ran(c.pages(20)); }, "GET", "/v1/pages?limit=20", "", ""},
      {"page", [](C c) { return ran(c.page("a b/c")); }, "GET", "/v1/pages/a%20b%2Fc", "", ""},
      {"savePage", [](C c) { return ran(c.savePage("welcome", "# Hi", std::nullopt, std::nullopt)); }, "PUT",
       "/v1/pages/welcome", R"({"markdown":"# Hi","base_version":null})", json},
      {"search", [](C c) { return ran(c.search("launch plan", QString(), 25)); }, "GET",
       "/v1/search?q=launch%20plan&limit=25", "", ""},
      {"createNote", [](C c) { return ran(c.createNote("text", QString(), std::nullopt, QStringLiteral("x"))); },
       "POST", "/v1/notes", R"({"body":"text","slug":"x"})", json},
      {"ask", [](C c) { return ran(c.ask("why?", QStringLiteral("acme"), {}, 1, 0.01)); }, "POST", "/v1/ask",
       R"({"question":"why?","project":"acme"})", json},
      {"sources", [](C c) { return ran(c.sources(QStringLiteral("agent_log"), QString(), 50, std::nullopt)); }, "GET",
       "/v1/sources?kind=agent_log&limit=50", "", ""},
      {"sourceProjects", [](C c) { return ran(c.sourceProjects(std::nullopt)); }, "GET", "/v1/sources/projects", "",
       ""},
      {"source", [](C c) { return ran(c.source("a/b c")); }, "GET", "/v1/sources/a%2Fb%20c", "", ""},
      {"deviceAuthorize", [](C c) { return ran(c.deviceAuthorize()); }, "POST", "/v1/device-auth/code",
       R"({"client_id":"velmora-cli"})", json, false},
      {"devicePoll", [](C c) { return ran(c.devicePoll("dc-1")); }, "POST", "/v1/device-auth/token",
       "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&device_code=dc-1&client_id=velmora-cli",
       "application/x-www-form-urlencoded", false},
      {"usage", [](C c) { return ran(c.usage(90)); }, "GET", "/v1/usage/daily?days=31", "", ""},
      {"budgets", [](C c) { return ran(c.budgets()); }, "GET", "/v1/settings/budgets", "", ""},
      {"models", [](C c) { return ran(c.models()); }, "GET", "/v1/models", "", ""},
      {"connectModel", [](C c) { return ran(c.connectModel(ModelRole::Triage, openAIRequest())); }, "PUT",
       "/v1/models/triage", R"({"provider":"openai","model":"gpt","api_key":"sk-1","fallback_to_managed":false})",
       json},
      {"disconnectModel", [](C c) { return ran(c.disconnectModel(ModelRole::Main)); }, "DELETE", "/v1/models/main", "",
       ""},
      {"discoverModels", [](C c) { return ran(c.discoverModels(openAIRequest())); }, "POST", "/v1/models/discover",
       R"({"provider":"openai","api_key":"sk-1"})", json},
      {"providerCatalog", [](C c) { return ran(c.providerCatalog()); }, "GET", "/assets/providers.json", "", "", false},
      {"me", [](C c) { return ran(c.me()); }, "GET", "/v1/me", "", ""},
      {"tokens", [](C c) { return ran(c.tokens()); }, "GET", "/v1/tokens", "", ""},
      {"revokeToken", [](C c) { return ran(c.revokeToken("vlm ab")); }, "DELETE", "/v1/tokens/vlm%20ab", "", ""},
      {"graphProbe", [](C c) { return ran(c.graphProbe()); }, "GET", "/v1/graph", "", ""},
  };
}

class NetworkTransportTest : public ::testing::Test {
 protected:
  FakeService service;
  std::shared_ptr<NetworkTransport> transport = std::make_shared<NetworkTransport>();
};

TEST_F(NetworkTransportTest, EveryOperationSendsExactlyItsRequest) {
  const auto cases = operationCases();
  // A row that is added or dropped must be matched here, so a lost case does not go unnoticed.
  ASSERT_EQ(cases.size(), 22u);
  const APIClient client = clientFor(service.url(), transport);
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests pile up in the service over the loop, so the count before the call shows that this
    // one sent a single request.
    const std::size_t before = service.requests().size();
    c.run(client);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), before + 1);
    const Recorded& r = requests.back();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.target, c.target);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("Content-Type"), c.contentType);
    // Absence is checked as well as presence: the device and catalog calls must not carry the
    // token.
    EXPECT_EQ(r.has_header("Authorization"), c.authorized);
    if (c.authorized) {
      EXPECT_EQ(r.header("Authorization"), std::string("Bearer ") + token);
    }
    // None of ours: Qt's HTTP layer puts its generic default in when a request has none.
    if (r.has_header("User-Agent")) {
      EXPECT_EQ(r.header("User-Agent"), "Mozilla/5.0");
    }
    EXPECT_FALSE(r.has_header("Cookie"));
  }
}

// The first call receives the cookie; the second would send it if the manager's jar kept anything,
// since Path=/ covers the address.
TEST_F(NetworkTransportTest, CookiesTheServerSetsAreNeverSentBack) {
  service.on("GET", "/v1/me", Reply{200, "{}", "application/json", {{"Set-Cookie", "session=abc; Path=/"}}});
  const APIClient client = clientFor(service.url(), transport);
  ran(client.me());
  ran(client.me());
  const auto requests = service.requests("GET", "/v1/me");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[1].has_header("Cookie"));
}

struct StatusCase {
  int status;
  std::string body;
  std::string contentType;
  Failure expected;
};

// Each answer arrives whole, so the transport hands it on and the client sorts it by status. A 204
// counts as success, and its empty body then fails to decode as Me; 199 and 304 do not. Messages
// come from the JSON body where it has one: "  not here  " is trimmed, and title and detail join
// as "Invalid: slug taken". The Bearer value in a message is replaced with bullets.
TEST_F(NetworkTransportTest, StatusesBecomeTheirErrors) {
  // A long page that must not reach the message; the status takes its place.
  const std::string html = "<html><body>" + std::string(1000, 'x') + "</body></html>";
  const std::vector<StatusCase> cases = {
      {199, "", "text/plain", APIError::http(199, "The server answered HTTP 199")},
      {204, "", "application/json",
       APIError::decoding("The server's response was not what this app expected (Me).")},
      {304, "", "application/json", APIError::http(304, "The server answered HTTP 304")},
      {401, R"({"error":"Token expired"})", "application/json", APIError::unauthorized("Token expired")},
      {403, R"({"message":"No access"})", "application/json", APIError::forbidden("No access")},
      {404, R"({"error":"  not here  "})", "application/json", APIError::notFound("not here")},
      {409, R"({"message":"Version conflict"})", "application/json", APIError::conflict("Version conflict")},
      {422, R"({"title":"Invalid","detail":"slug taken"})", "application/json",
       APIError::http(422, "Invalid: slug taken")},
      {500, html, "text/html", APIError::http(500, "The server answered HTTP 500")},
      {500, R"({"error":"upstream said Bearer abcdefgh12345"})", "application/json",
       APIError::http(500, "upstream said Bearer \u2022\u2022\u2022")},
  };
  const APIClient client = clientFor(service.url(), transport);
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.status);
    service.on("GET", "/v1/me", Reply{c.status, c.body, c.contentType});
    const Result<Me> result = QCoro::waitFor(client.me());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.expected);
  }
}

TEST_F(NetworkTransportTest, AClosedPortIsATransportFailure) {
  const APIClient client = clientFor("http://127.0.0.1:" + std::to_string(velmora::testing::closed_port()), transport);
  const Result<Me> result = QCoro::waitFor(client.me());
  ASSERT_FALSE(result.has_value());
  const auto* error = std::get_if<APIError>(&result.error());
  ASSERT_NE(error, nullptr);
  // The prefix is added by the client to a NetworkFailure; the rest is the text of
  // networkFailureText for a refused connection.
  EXPECT_EQ(*error, APIError::transport("Could not reach Velmora: The server refused the connection. Check the server "
                                        "address in Settings, or try again in a minute."));
}

// A server on 127.0.0.1 that answers every request with `head` and the first bytes of a
// body, then either closes the connection or keeps it open without sending more.
class PartialServer {
 public:
  PartialServer(QByteArray head, QByteArray body, bool close) {
    // No port is given, so a free one is picked; url() reads it back.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this, head, body, close] {
      QTcpSocket* socket = server_.nextPendingConnection();
      // A request's head may come in pieces: answer once its end has come.
      auto received = std::make_shared<QByteArray>();
      // The buffer is shared because it must last from one piece to the next; the socket as
      // context drops the connection with it.
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received, head, body, close] {
        received->append(socket->readAll());
        if (!received->contains("\r\n\r\n")) return;
        // Emptied so that a further request on a connection kept open is answered too.
        received->clear();
        // The head ends with its last header's line break, so this one makes the blank line that
        // ends the headers.
        socket->write(head + "\r\n" + body);
        if (close) socket->disconnectFromHost();
      });
    });
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

 private:
  QTcpServer server_;
};

// The head promises 100 bytes and the server closes after far fewer. Had the transport gone by the
// 200, the first call would fail as a decoding error instead.
TEST_F(NetworkTransportTest, AReplyCutOffMidBodyIsANetworkFailureWhateverItsStatus) {
  const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n";
  const PartialServer server(head, R"({"user":{"id":"u1",)", true);  // 20 of the 100 bytes
  const APIClient client = clientFor(server.url(), transport);

  const Result<Me> decoded = QCoro::waitFor(client.me());
  ASSERT_FALSE(decoded.has_value());
  const auto* error = std::get_if<APIError>(&decoded.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(*error, APIError::transport("Could not reach Velmora: The server closed the connection before it "
                                        "answered. Try again in a minute."));

  // This call has no record to decode, so the failure can come from the transport alone; without
  // that check it would pass as done.
  const Result<void> bodiless = QCoro::waitFor(client.disconnectModel(ModelRole::Main));
  ASSERT_FALSE(bodiless.has_value());
  EXPECT_EQ(bodiless.error(), decoded.error());
}

TEST_F(NetworkTransportTest, ABodyOverTheLimitIsRefusedWithoutReadingOn) {
  // 64 << 20 is 67108864, so the length announced is 67108865, the smallest that is refused.
  const QByteArray overLimit = QByteArray::number(NetworkTransport::maxReplyBody + 1);
  const Failure refused = APIError::transport(QStringLiteral("The server's response is over 64 MiB."));
  {
    SCOPED_TRACE("announced: refused at the head, while the server still holds the connection open");
    // One byte is sent and the connection stays open, so waiting for the body would end in a
    // time-out, not this error.
    const PartialServer server("HTTP/1.1 200 OK\r\nContent-Length: " + overLimit + "\r\n", "{", false);
    const auto result = QCoro::waitFor(clientFor(server.url(), transport).me());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), refused);
  }
  {
    SCOPED_TRACE("unannounced: refused once 65 MiB have arrived");
    // No length is given, so the count of arrived bytes has to trip the limit; 65 MiB is 1 MiB
    // past it.
    const PartialServer server("HTTP/1.1 200 OK\r\nConnection: close\r\n", QByteArray(65 << 20, ' '), true);
    const auto result = QCoro::waitFor(clientFor(server.url(), transport).me());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), refused);
  }
}

TEST_F(NetworkTransportTest, AReplyThatIsNotHTTPIsATransportFailure) {
  velmora::testing::TempDir folder;
  const QString file = QString::fromStdString(folder.path) + QStringLiteral("/v1/me");
  QDir().mkpath(QString::fromStdString(folder.path) + QStringLiteral("/v1"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("{}");
  out.close();
  // A file address reaches the network layer only through a hand-built request.
  HTTPRequest request;
  // A file is read without error but gives no HTTP status, so it gets past the error check in send
  // and fails on the missing status.
  request.url = QUrl::fromLocalFile(file);
  const auto reply = QCoro::waitFor(transport->send(request, async::CancelToken()));
  ASSERT_FALSE(reply.has_value());
  EXPECT_TRUE(std::holds_alternative<APIError>(reply.error()));
  EXPECT_EQ(std::get<APIError>(reply.error()), APIError::transport("The server sent a response that is not HTTP"));
}

// The limit and a cancel both abort the reply; the separate flags in send keep the time-out from
// being reported as Cancelled.
TEST_F(NetworkTransportTest, AReplyPastTheLimitIsATransportFailureNotACancel) {
  service.on("GET", "/v1/me", Reply{200, "{}", "application/json", {}, std::chrono::milliseconds(1000)});
  const APIClient client = clientFor(service.url(), transport);
  Result<HTTPRequest> request = client.makeRequest("GET", "/v1/me", {}, nullptr, nullptr);
  ASSERT_TRUE(request.has_value());
  // The limit of 100 ms runs out long before the 1000 ms after which the server answers.
  request->timeout = std::chrono::milliseconds(100);
  const auto result = QCoro::waitFor(client.send(*request));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), Failure(APIError::transport(
                                 "Could not reach Velmora: The server did not answer in time. Try again in a minute.")));
}

TEST_F(NetworkTransportTest, ACancelMidRequestGivesCancelled) {
  service.on("GET", "/v1/me", Reply{200, "{}", "application/json", {}, std::chrono::milliseconds(1000)});
  const APIClient client = clientFor(service.url(), transport);
  // The copy in the timer's lambda shares state with the token given to the call; at 100 ms it
  // fires well before the 1000 ms answer.
  const async::CancelToken cancel;
  QTimer::singleShot(100, [cancel] { cancel.cancel(); });
  const Result<Me> result = QCoro::waitFor(client.me(cancel));
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(std::holds_alternative<Cancelled>(result.error()));
}

// The destructor marks the transport as gone and aborts the reply. The waiting send then resumes,
// finds the mark and returns Cancelled without touching the members.
TEST_F(NetworkTransportTest, GoingAwayEndsTheRequestsInFlight) {
  service.on("GET", "/v1/me", Reply{200, "{}", "application/json", {}, std::chrono::milliseconds(500)});
  auto owned = std::make_unique<NetworkTransport>();
  HTTPRequest request;
  request.url = QUrl(QString::fromStdString(service.url() + "/v1/me"));
  // QCoro starts a task at once, so the request is in flight before the timer is set; the
  // transport then goes at 50 ms, inside the 500 ms wait for the answer.
  QCoro::Task<TransportResult> task = owned->send(request, async::CancelToken());
  QTimer::singleShot(50, [&owned] { owned.reset(); });
  const TransportResult result = QCoro::waitFor(task);
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(std::holds_alternative<Cancelled>(result.error()));
}

// The second service listens on another port, which makes it another origin. The redirect is not
// followed, and the 302 itself comes back as the answer.
TEST_F(NetworkTransportTest, ATokenNeverFollowsARedirectToAnotherOrigin) {
  FakeService other;
  other.on("GET", "/v1/me", Reply{200, R"({"stolen":true})"});
  service.on("GET", "/v1/me", Reply{302, "", "text/plain", {{"Location", other.url() + "/v1/me"}}});
  const APIClient client = clientFor(service.url(), transport);
  const Result<Me> result = QCoro::waitFor(client.me());
  for (const Recorded& r : other.requests()) EXPECT_FALSE(r.has_header("Authorization"));
  EXPECT_TRUE(other.requests().empty());
  ASSERT_FALSE(result.has_value());
  const auto* error = std::get_if<APIError>(&result.error());
  ASSERT_NE(error, nullptr);
  // Qt reports an insecure redirect here, which isAnswerError counts as an answer, so the status
  // survives to the client.
  EXPECT_EQ(error->kind(), APIError::Kind::Http);
  EXPECT_EQ(error->status(), 302);
}

TEST_F(NetworkTransportTest, ATokenFollowsARedirectWithinItsOrigin) {
  service.on("GET", "/v1/me", Reply{302, "", "text/plain", {{"Location", service.url() + "/v1/me2"}}});
  const APIClient client = clientFor(service.url(), transport);
  QCoro::waitFor(client.me());
  const auto followed = service.requests("GET", "/v1/me2");
  ASSERT_EQ(followed.size(), 1u);
  // Qt sends the raw headers again on the redirected request, so the token goes along.
  EXPECT_EQ(followed[0].header("Authorization"), std::string("Bearer ") + token);
}

// providerCatalog sends no token, so send leaves the redirect policy unset and Qt follows the 302
// to the other origin.
TEST_F(NetworkTransportTest, ARequestWithoutATokenKeepsTheDefaultRedirects) {
  FakeService other;
  other.on("GET", "/assets/providers.json", Reply{200, R"({"builtin":[],"providers":[]})"});
  service.on("GET", "/assets/providers.json",
             Reply{302, "", "text/plain", {{"Location", other.url() + "/assets/providers.json"}}});
  const APIClient client = clientFor(service.url(), transport);
  const Result<ProviderCatalog> result = QCoro::waitFor(client.providerCatalog());
  EXPECT_TRUE(result.has_value());
  EXPECT_EQ(other.requests().size(), 1u);
}

}  // namespace
}  // namespace velmora::kit::api
