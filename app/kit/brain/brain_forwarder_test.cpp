/*
 * Speaks raw HTTP to a real forwarder and checks both ends: the bytes that come back and the
 * requests that a fake server recorded. Most tests share a fixture whose upstream goes over the
 * network with a 1024-byte limit, and they steer it by changing the target, which the forwarder
 * asks for again on each request. The last test swaps in an upstream that reads a folder and keeps
 * the fake server only to show that it stays untouched. Client and forwarder share one thread, so
 * waiting for an answer has to keep the event loop running.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/brain/brain_forwarder.hpp"
#include "kit/brain/canned_brain_upstream.hpp"
#include "kit/brain/network_brain_upstream.hpp"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/fake_service.hpp"

namespace velmora::kit::brain {
namespace {

using velmora::testing::FakeService;
using velmora::testing::Reply;

// Expected after "Bearer " in the Authorization header that the fake server receives, and only for
// the rows marked as carrying the token.
constexpr const char* kForwarderTestToken = "tok-forwarded";

struct RawAnswer {
  int status = 0;  // 0: no answer, or the connection was never closed
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

  // Names match without regard to case and the first match wins. A missing header gives a null
  // array, which isNull can tell from a header that is there but empty.
  QByteArray header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
      if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
  }
};

// Bytes without the blank line that ends a head leave the status at 0, so a cut-off answer fails
// any check for a real status.
RawAnswer splitRawAnswer(const QByteArray& bytes) {
  RawAnswer answer;
  const qsizetype end = bytes.indexOf("\r\n\r\n");
  if (end < 0) return answer;
  const QList<QByteArray> lines = bytes.first(end).split('\n');
  // "HTTP/1.1 404 Not Found" splits at the spaces, and the piece at index 1, "404", is the status.
  // A line with no such piece gives 0.
  answer.status = lines.front().split(' ').value(1).toInt();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    // The split was at '\n' alone, so trimming also removes the '\r' left at the end of each line.
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    answer.headers.append({line.first(colon), line.sliced(colon + 1).trimmed()});
  }
  answer.body = bytes.sliced(end + 4);
  return answer;
}

// One request as a raw client sends it; the answer once the forwarder closed the connection.
RawAnswer rawExchange(quint16 port, const QByteArray& request) {
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  if (!socket.waitForConnected(5000)) return {};
  // The forwarder runs in this same thread, so the wait below must let the event loop turn; a
  // blocking read would keep its slots from running. The 15 s allowed are longer than the
  // forwarder's 10 s head limit, so even a 408 for an unfinished head would arrive in time.
  socket.write(request);
  // An answer counts only once the forwarder has closed: a connection it keeps open is a fault.
  if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 15000)) return {};
  // What was received stays readable after the socket has disconnected.
  return splitRawAnswer(socket.readAll());
}

enum class Secret { Right, Wrong, Missing };
// Other names localhost with the right port, so such a row shows that the host text itself must
// match and not merely lead to the same machine.
enum class HostLine { Right, Other, Missing };

// Builds a complete head with no body. The defaults make a request that passes the secret and host
// checks, so a case spoils just the part it is about.
QByteArray rawRequest(const BrainForwarder& forwarder, const QByteArray& method, const QByteArray& target,
                      Secret secret = Secret::Right, HostLine host = HostLine::Right) {
  QByteArray request = method + ' ' + target + " HTTP/1.1\r\n";
  const QByteArray port = QByteArray::number(forwarder.origin().port);
  if (host == HostLine::Right) request += "Host: 127.0.0.1:" + port + "\r\n";
  if (host == HostLine::Other) request += "Host: localhost:" + port + "\r\n";
  if (secret == Secret::Right) request += "X-Velmora-Brain: " + forwarder.secret() + "\r\n";
  // As long as the real secret, so the refusal must come from comparing the content and not from
  // the length.
  if (secret == Secret::Wrong) request += "X-Velmora-Brain: " + QByteArray(forwarder.secret().size(), 'a') + "\r\n";
  // The unusual Accept value is a marker: finding it at the fake server proves that the page's own
  // header was passed on.
  return request + "Accept: text/test\r\n\r\n";
}

// Counts what the inner upstream gave, so a test sees a fetch end.
class CountingUpstream final : public BrainUpstream {
 public:
  explicit CountingUpstream(std::shared_ptr<BrainUpstream> inner) : inner_(std::move(inner)) {}
  QCoro::Task<std::expected<UpstreamAnswer, UpstreamFailure>> fetch(UpstreamRequest request,
                                                                    async::CancelToken cancel) override {
    auto fetching = inner_->fetch(std::move(request), std::move(cancel));
    auto result = co_await std::move(fetching);
    // An answered fetch is recorded as an empty optional and a failed one as its failure.
    // Recording happens after the inner fetch has ended, whether or not the forwarder still wants
    // the result.
    outcomes.push_back(result ? std::optional<UpstreamFailure>() : std::optional(result.error()));
    co_return result;
  }
  // One entry for each finished fetch, in the order they ended.
  std::vector<std::optional<UpstreamFailure>> outcomes;

 private:
  std::shared_ptr<BrainUpstream> inner_;
};

// Holds a null display name and an email on purpose: the session document made from it must leave
// both out.
const char* kMemberIdentity =
    R"({"workspace":{"id":"ws_1","name":"R&D"},"principal":{"kind":"member","id":"u1","name":"Ann",)"
    R"("display_name":null,"role":"admin","email":"a@x"}})";

class BrainForwarderNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.on("GET", "/brain", Reply{200, "<html>brain</html>", "text/html"});
    fake.on("HEAD", "/brain", Reply{200, "", "text/html"});
    fake.on("GET", "/assets/app.js", Reply{200, "app()", "text/javascript"});
    // The cookie is there to be stopped: it may neither reach the page nor come back with a later
    // request.
    fake.on("GET", "/v1/graph", Reply{200, R"({"nodes":[]})", "application/json", {{"Set-Cookie", "s=1; Path=/"}}});
    fake.on("GET", "/base/v1/graph", Reply::json(200, R"({"nodes":[]})"));
    fake.on("GET", "/v1/search", Reply::json(500, R"({"error":"down"})"));
    fake.on("GET", "/v1/me", Reply::json(200, kMemberIdentity));
    // Only HEAD is set up on this path, because a GET for it is sent to /v1/me instead.
    fake.on("HEAD", "/v1/workspaces/me", Reply{200, "", "application/json"});
    fake.on("GET", "/v1/pages/empty", Reply{200, "", "application/json"});
    // 2048 bytes, twice the 1024 that the fixture's upstream accepts.
    fake.on("GET", "/v1/pages/large", Reply{200, std::string(2 * 1024, 'x'), "application/json"});
    // The 3 s delay leaves time to drop the connection while the fetch is still under way.
    fake.on("GET", "/v1/pages/slow", Reply{200, "{}", "application/json", {}, std::chrono::milliseconds(3000)});
    fake.on("GET", "/away", Reply{302, "", "text/plain", {{"Location", "http://127.0.0.2:9/elsewhere"}}});
    fake.on("GET", "/here", Reply{302, "", "text/plain", {{"Location", "/assets/app.js"}}});
    ASSERT_TRUE(forwarder.listen());
  }

  // Compared before and after an exchange to see whether anything reached the server.
  std::size_t sent() const { return fake.requests().size(); }

  FakeService fake;
  QUrl server = QUrl(QString::fromStdString(fake.url()));
  // Read through the forwarder's callback at each request, so a test can change server, token or
  // sign-in state without listening again.
  std::optional<BrainTarget> target = BrainTarget{server, QString::fromLatin1(kForwarderTestToken)};
  std::shared_ptr<CountingUpstream> upstream =
      std::make_shared<CountingUpstream>(std::make_shared<NetworkBrainUpstream>(1024));
  // Declared last, so it is destroyed first, while the target and the upstream it uses still
  // exist.
  BrainForwarder forwarder{[this] { return target; }, upstream};
};

// What the target source reports for a row: the fake server, the same with a path prefix, a remote
// server over plain http, nobody signed in, or a server with an empty token.
enum class Where { Fake, FakeUnderBase, PlainRemote, Nobody, EmptyToken };

struct ForwardCase {
  const char* name;
  const char* method;
  const char* target;
  Secret secret;
  HostLine host;
  Where where;
  int status;
  const char* sentTarget;  // "" when nothing may reach the server
  // Checked only for rows that reach the server.
  bool withToken;
};

// An empty sentTarget separates the forwarder's own refusals from answers of the server.
// "/v1/tokens" is a 404 that never left, while "/v1x" is sent on as a file and gets its 404 from
// the server. A GET of "/v1/workspaces/me" arrives as "/v1/me", yet asking for "/v1/me" directly
// is refused. Page files go without the token and the reads under "/v1/" carry it.
const ForwardCase kForwardCases[] = {
    {"page", "GET", "/brain", Secret::Right, HostLine::Right, Where::Fake, 200, "/brain", false},
    {"script without the token", "GET", "/assets/app.js", Secret::Right, HostLine::Right, Where::Fake, 200,
     "/assets/app.js", false},
    {"graph with the token", "GET", "/v1/graph?limit=1", Secret::Right, HostLine::Right, Where::Fake, 200,
     "/v1/graph?limit=1", true},
    {"lower-case read", "get", "/v1/graph", Secret::Right, HostLine::Right, Where::Fake, 200, "/v1/graph", true},
    {"path prefix kept", "GET", "/v1/graph?limit=1", Secret::Right, HostLine::Right, Where::FakeUnderBase, 200,
     "/base/v1/graph?limit=1", true},
    {"server error passes", "GET", "/v1/search?q=a", Secret::Right, HostLine::Right, Where::Fake, 500,
     "/v1/search?q=a", true},
    {"session read", "GET", "/v1/workspaces/me", Secret::Right, HostLine::Right, Where::Fake, 200, "/v1/me", true},
    {"session head not mapped", "HEAD", "/v1/workspaces/me", Secret::Right, HostLine::Right, Where::Fake, 200,
     "/v1/workspaces/me", true},
    {"empty token goes without", "GET", "/v1/graph", Secret::Right, HostLine::Right, Where::EmptyToken, 200,
     "/v1/graph", false},
    {"no secret", "GET", "/brain", Secret::Missing, HostLine::Right, Where::Fake, 403, "", false},
    {"wrong secret", "GET", "/v1/graph", Secret::Wrong, HostLine::Right, Where::Fake, 403, "", false},
    {"other host", "GET", "/brain", Secret::Right, HostLine::Other, Where::Fake, 403, "", false},
    {"no host", "GET", "/brain", Secret::Right, HostLine::Missing, Where::Fake, 403, "", false},
    {"post", "POST", "/v1/notes", Secret::Right, HostLine::Right, Where::Fake, 405, "", false},
    {"delete of the page", "DELETE", "/brain", Secret::Right, HostLine::Right, Where::Fake, 405, "", false},
    {"options", "OPTIONS", "/v1/graph", Secret::Right, HostLine::Right, Where::Fake, 405, "", false},
    {"other api read", "GET", "/v1/tokens", Secret::Right, HostLine::Right, Where::Fake, 404, "", false},
    {"bare api root", "GET", "/v1", Secret::Right, HostLine::Right, Where::Fake, 404, "", false},
    {"identity read", "GET", "/v1/me", Secret::Right, HostLine::Right, Where::Fake, 404, "", false},
    {"unknown query key", "GET", "/v1/graph?token=x", Secret::Right, HostLine::Right, Where::Fake, 404, "", false},
    {"dot segment", "GET", "/assets/../v1/tokens", Secret::Right, HostLine::Right, Where::Fake, 404, "", false},
    {"encoded dots", "GET", "/v1/pages/%2E%2e", Secret::Right, HostLine::Right, Where::Fake, 404, "", false},
    {"encoded slash", "GET", "/v1/graph%2f..%2Ftokens", Secret::Right, HostLine::Right, Where::Fake, 404, "", false},
    {"encoded backslash", "GET", "/assets%5capp.js", Secret::Right, HostLine::Right, Where::Fake, 404, "", false},
    {"absolute target", "GET", "http://127.0.0.1/brain", Secret::Right, HostLine::Right, Where::Fake, 404, "", false},
    {"nobody signed in", "GET", "/brain", Secret::Right, HostLine::Right, Where::Nobody, 401, "", false},
    {"token kept from plain http", "GET", "/v1/graph", Secret::Right, HostLine::Right, Where::PlainRemote, 401, "",
     false},
    {"/v1x is a file", "GET", "/v1x", Secret::Right, HostLine::Right, Where::Fake, 404, "/v1x", false},
};

TEST_F(BrainForwarderNetwork, AnswersEachRequestByTheRules) {
  for (const auto& c : kForwardCases) {
    // Set for every row, since the target would otherwise carry over from the row before.
    switch (c.where) {
      case Where::Fake: target = BrainTarget{server, QString::fromLatin1(kForwarderTestToken)}; break;
      case Where::FakeUnderBase:
        // The prefix goes in front of the requested path: "/base/" and "/v1/graph?limit=1" must
        // arrive as "/base/v1/graph?limit=1", without a doubled slash.
        target = BrainTarget{QUrl(server.toString() + "/base/"), QString::fromLatin1(kForwarderTestToken)};
        break;
      case Where::PlainRemote:
        target = BrainTarget{QUrl("http://brain.example.test"), QString::fromLatin1(kForwarderTestToken)};
        break;
      case Where::Nobody: target.reset(); break;
      case Where::EmptyToken: target = BrainTarget{server, QString()}; break;
    }
    const std::size_t before = sent();
    const RawAnswer answer = rawExchange(forwarder.origin().port, rawRequest(forwarder, c.method, c.target, c.secret, c.host));
    EXPECT_EQ(answer.status, c.status) << c.name;
    const auto requests = fake.requests();
    // A refusal is checked on both sides: the server's count has not moved, and the page gets a
    // status with no body to explain it.
    if (*c.sentTarget == '\0') {
      EXPECT_EQ(requests.size(), before) << c.name << ": nothing may be sent";
      EXPECT_TRUE(answer.body.isEmpty()) << c.name;
      continue;
    }
    // Stops the test here, because back() would otherwise give the request of an earlier row.
    ASSERT_EQ(requests.size(), before + 1) << c.name;
    const auto& request = requests.back();
    EXPECT_EQ(request.target, c.sentTarget) << c.name;
    // A row without the token expects an empty string, so a "Bearer " with nothing after it would
    // fail too.
    EXPECT_EQ(request.header("Authorization"),
              c.withToken ? std::string("Bearer ") + kForwarderTestToken : std::string())
        << c.name;
    EXPECT_EQ(request.header("Accept"), "text/test") << c.name;
    EXPECT_FALSE(request.has_header("Cookie")) << c.name;
    // The secret is between the view and the forwarder and must not travel on to the server.
    EXPECT_FALSE(request.has_header("X-Velmora-Brain")) << c.name;
  }
}

TEST_F(BrainForwarderNetwork, SessionReadBecomesTheMemberDocument) {
  const RawAnswer answer = rawExchange(forwarder.origin().port, rawRequest(forwarder, "GET", "/v1/workspaces/me"));
  ASSERT_EQ(answer.status, 200);
  const QJsonObject session = QJsonDocument::fromJson(answer.body).object();
  EXPECT_EQ(session.value("workspace").toObject().value("name").toString(), u"R&D");
  const QJsonObject member = session.value("member").toObject();
  EXPECT_EQ(member.value("name").toString(), u"Ann");
  EXPECT_FALSE(member.contains("display_name"));
  EXPECT_FALSE(member.contains("email"));
  // The identity has the role "admin", which does not count as owner.
  EXPECT_EQ(session.value("is_owner"), QJsonValue(false));
  // The document differs in size from the identity the server sent, so the length must be that of
  // the rewritten body.
  EXPECT_EQ(answer.header("Content-Length"), QByteArray::number(answer.body.size()));

  // Set up again for the same path to change the answer. A principal of kind "token" is no member,
  // so no session can be made and the server's 200 turns into a 401.
  fake.on("GET", "/v1/me", Reply::json(200, R"({"workspace":{},"principal":{"kind":"token"}})"));
  EXPECT_EQ(rawExchange(forwarder.origin().port, rawRequest(forwarder, "GET", "/v1/workspaces/me")).status, 401);
  fake.on("GET", "/v1/me", Reply::json(401, R"({"error":"expired"})"));
  const RawAnswer refused = rawExchange(forwarder.origin().port, rawRequest(forwarder, "GET", "/v1/workspaces/me"));
  EXPECT_EQ(refused.status, 401);
  // The body shows where this 401 came from: the forwarder's own would be empty, and this one is
  // the server's, passed through unchanged.
  EXPECT_EQ(refused.body, R"({"error":"expired"})");
}

TEST_F(BrainForwarderNetwork, AnswersCarryOnlyWhatMayCross) {
  const quint16 port = forwarder.origin().port;
  const RawAnswer graph = rawExchange(port, rawRequest(forwarder, "GET", "/v1/graph"));
  EXPECT_EQ(graph.status, 200);
  // Null rather than empty, so not even a bare header line got across.
  EXPECT_TRUE(graph.header("Set-Cookie").isNull());
  EXPECT_EQ(graph.header("Content-Type"), "application/json");
  EXPECT_EQ(graph.header("Connection"), "close");
  EXPECT_EQ(graph.body, R"({"nodes":[]})");
  // Asked a second time because a cookie kept from the first answer would only show up now.
  rawExchange(port, rawRequest(forwarder, "GET", "/v1/graph"));
  EXPECT_FALSE(fake.requests().back().has_header("Cookie"));

  const RawAnswer head = rawExchange(port, rawRequest(forwarder, "HEAD", "/brain"));
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.isEmpty());

  // An empty body is still a proper answer and must be announced with a length of 0, not treated
  // as a failure.
  const RawAnswer empty = rawExchange(port, rawRequest(forwarder, "GET", "/v1/pages/empty"));
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.header("Content-Length"), "0");

  // Another origin is never fetched: the redirect itself reaches the page, whose profile blocks it.
  const std::size_t before = sent();
  const RawAnswer away = rawExchange(port, rawRequest(forwarder, "GET", "/away"));
  EXPECT_EQ(away.status, 302);
  EXPECT_EQ(away.header("Location"), "http://127.0.0.2:9/elsewhere");
  // Exactly one more request: the redirect was fetched and its destination was not.
  EXPECT_EQ(sent(), before + 1);
  // Within the origin it is followed.
  const RawAnswer here = rawExchange(port, rawRequest(forwarder, "GET", "/here"));
  EXPECT_EQ(here.status, 200);
  EXPECT_EQ(here.body, "app()");

  // The size limit and, below, a port where nobody listens both reach the page as a plain 502.
  EXPECT_EQ(rawExchange(port, rawRequest(forwarder, "GET", "/v1/pages/large")).status, 502);
  target = BrainTarget{QUrl(QString::fromStdString("http://127.0.0.1:" + std::to_string(velmora::testing::closed_port()))),
                       QString::fromLatin1(kForwarderTestToken)};
  EXPECT_EQ(rawExchange(port, rawRequest(forwarder, "GET", "/brain")).status, 502);
}

TEST_F(BrainForwarderNetwork, HostileHeadsGetAnEmptyRefusal) {
  const quint16 port = forwarder.origin().port;
  // The right secret and host are sent along in the longer cases, so a refusal there is due to the
  // form of the head and not to a failed check, which would give 403. The padded head has no
  // closing blank line, so its size alone must trigger the 431. The line break inside the target
  // leaves a first line without a version, hence the 400.
  const QByteArray secretLine = "X-Velmora-Brain: " + forwarder.secret() + "\r\n";
  const QByteArray hostLine = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
  const struct {
    const char* name;
    QByteArray bytes;
    int status;
  } cases[] = {
      {"not http", "hello\r\n\r\n", 400},
      {"two hosts", "GET /brain HTTP/1.1\r\n" + hostLine + hostLine + secretLine + "\r\n", 400},
      {"over 16 KiB", "GET /brain HTTP/1.1\r\n" + hostLine + secretLine + "X-Pad: " + QByteArray(17 * 1024, 'p'), 431},
      {"header smuggled in the target", "GET /brain\r\nX: y HTTP/1.1\r\n" + hostLine + secretLine + "\r\n", 400},
  };
  for (const auto& c : cases) {
    const RawAnswer answer = rawExchange(port, c.bytes);
    EXPECT_EQ(answer.status, c.status) << c.name;
    EXPECT_TRUE(answer.body.isEmpty()) << c.name;
  }
  // Checked once at the end for all cases together, as none of them may cause a fetch.
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(BrainForwarderNetwork, ClosedConnectionStopsItsFetch) {
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), forwarder.origin().port);
  ASSERT_TRUE(socket.waitForConnected(5000));
  socket.write(rawRequest(forwarder, "GET", "/v1/pages/slow"));
  // Waits until the server has the request, so the abort below strikes during the fetch and not
  // before it began.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.requests().empty(); }, 5000));
  socket.abort();
  // Well before the server's answer is due, the fetch has ended as cancelled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !upstream->outcomes.empty(); }, 2000));
  // The wait above lasts at most 2 s and the server answers after 3 s, so this end can only come
  // from the cancel.
  EXPECT_EQ(upstream->outcomes.front(), UpstreamFailure::Cancelled);
  // The entry is gone as well, so a page that hangs up leaves no connection behind.
  EXPECT_EQ(forwarder.openConnections(), 0);
}

TEST_F(BrainForwarderNetwork, ClosingStopsListening) {
  const quint16 port = forwarder.origin().port;
  forwarder.close();
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  EXPECT_FALSE(socket.waitForConnected(2000));
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper; the
// calling test is marked as failed but goes on.
void writeFixtureFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// An empty type means that no Content-Type is expected, as a null array compares equal to an empty
// one.
struct FixtureCase {
  const char* name;
  const char* method;
  const char* target;
  int status;
  const char* type;
  const char* body;
};

// The request rules apply before the folder is looked at: "/v1/tokens" is a 404 although a file
// for it exists, whereas "/v1/search" is an allowed read that has no file. The query plays no part
// in finding a file, so "/assets/app.js?v=2" gives app.js. The session row is built from the
// /v1/me file, just as it would be from a server's answer.
const FixtureCase kFixtureCases[] = {
    {"page", "GET", "/brain", 200, "text/html; charset=utf-8", "<html>fixture</html>"},
    {"page by file name", "GET", "/brain.html", 200, "text/html; charset=utf-8", "<html>fixture</html>"},
    {"script", "GET", "/assets/app.js?v=2", 200, "text/javascript; charset=utf-8", "fixture()"},
    {"font", "GET", "/assets/a.woff2", 200, "font/woff2", "w"},
    {"head", "HEAD", "/assets/app.js", 200, "text/javascript; charset=utf-8", ""},
    {"graph", "GET", "/v1/graph?limit=1", 200, "application/json", R"({"nodes":[1]})"},
    {"session", "GET", "/v1/workspaces/me", 200, "application/json", R"({"is_owner":false,"member":{"id":"u2"},"workspace":{}})"},
    {"missing read", "GET", "/v1/search?q=a", 404, "", ""},
    {"missing file", "GET", "/assets/none.js", 404, "", ""},
    {"folder", "GET", "/assets", 404, "", ""},
    {"link out of the folder", "GET", "/assets/out.txt", 404, "", ""},
    {"canned file of another read", "GET", "/v1/tokens", 404, "", ""},
    {"write", "POST", "/v1/graph", 405, "", ""},
};

TEST(BrainForwarderFixtures, AnswersFromTheFolderAlone) {
  QTemporaryDir folder;
  const QString root = folder.path();
  writeFixtureFile(root + "/web/brain.html", "<html>fixture</html>");
  writeFixtureFile(root + "/web/assets/app.js", "fixture()");
  writeFixtureFile(root + "/web/assets/a.woff2", "w");
  writeFixtureFile(root + "/GET_v1_graph.json", R"({"nodes":[1]})");
  writeFixtureFile(root + "/GET_v1_tokens.json", R"([])");
  writeFixtureFile(root + "/GET_v1_me.json", R"({"workspace":{},"principal":{"kind":"member","id":"u2"}})");
  writeFixtureFile(root + "/outside.txt", "secret");
  // The link lies inside the web folder but its target does not, so a check of the path text alone
  // would let it through.
  ASSERT_TRUE(QFile::link(root + "/outside.txt", root + "/web/assets/out.txt"));

  FakeService fake;  // the signed-in server: nothing may reach it
  BrainForwarder forwarder{[&] { return BrainTarget{QUrl(QString::fromStdString(fake.url())), QStringLiteral("t")}; },
                           std::make_shared<CannedBrainUpstream>(root)};
  ASSERT_TRUE(forwarder.listen());
  for (const auto& c : kFixtureCases) {
    const RawAnswer answer = rawExchange(forwarder.origin().port, rawRequest(forwarder, c.method, c.target));
    EXPECT_EQ(answer.status, c.status) << c.name;
    EXPECT_EQ(answer.header("Content-Type"), QByteArray(c.type)) << c.name;
    // Compared as parsed JSON, since the order of the keys and the spacing of the generated
    // document do not matter. The other bodies must match byte for byte.
    if (QByteArrayView(c.target) == "/v1/workspaces/me") {
      EXPECT_EQ(QJsonDocument::fromJson(answer.body), QJsonDocument::fromJson(c.body)) << c.name;
    } else {
      EXPECT_EQ(answer.body, QByteArray(c.body)) << c.name;
    }
  }
  EXPECT_TRUE(fake.requests().empty());
}

}  // namespace
}  // namespace velmora::kit::brain
