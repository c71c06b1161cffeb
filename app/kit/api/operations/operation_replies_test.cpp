/*
 * Checks, one reply at a time, how the other APIClient operations turn HTTP replies into results
 * and arguments into requests. The reply tests script a status and body and compare the Result: a
 * success, a decoding failure that names the expected type, or an error case chosen by the status.
 * The last test works the other way round, ignoring the results and reading the recorded request.
 * Bodies are compared as exact text, so the order of their keys matters too.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "kit/api/api_client.hpp"
#include "kit/api/records/answer.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/api/records/pages.hpp"
#include "kit/api/records/search.hpp"
#include "kit/api/records/sources.hpp"
#include "kit/api/records/tokens.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"

namespace velmora::kit::api {
namespace {

using testing::Scripted;
using testing::ScriptedTransport;

// Builds the failure for a reply that parsed wrongly or not at all. Only the type name varies, so
// a test that expects "Envelope" also proves which type was being decoded.
Failure decodingOf(const char* type) {
  return APIError::decoding(QStringLiteral("The server's response was not what this app expected (") +
                            QString::fromLatin1(type) + QStringLiteral(")."));
}

// GoogleTest builds a new fixture for each test, so scripted replies and recorded requests do not
// leak between tests. The transport must stay declared before the client, whose initializer uses
// it.
class OperationReplies : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  APIClient client{QUrl("https://brain.test"), QStringLiteral("tok"), transport};
};

TEST_F(OperationReplies, DeletesSucceedOnAny2xxWhateverTheBody) {
  // An empty 204 and a 200 that is not JSON both succeed, so a delete must not try to parse its
  // reply.
  for (const Scripted& reply : {Scripted::json(204, ""), Scripted::json(200, "not json")}) {
    transport->on("DELETE", "/v1/models/main", {reply});
    transport->on("DELETE", "/v1/tokens/vlm_ab", {reply});
    EXPECT_TRUE(QCoro::waitFor(client.disconnectModel(ModelRole::Main)).has_value());
    EXPECT_TRUE(QCoro::waitFor(client.revokeToken("vlm_ab")).has_value());
  }
  // Outside 2xx the body does matter: its error text becomes the message of the notFound case.
  transport->on("DELETE", "/v1/tokens/vlm_ab", {Scripted::json(404, R"({"error":"no such token"})")});
  EXPECT_EQ(QCoro::waitFor(client.revokeToken("vlm_ab")).error(), Failure(APIError::notFound("no such token")));
}

TEST_F(OperationReplies, TheGraphProbeTakesAnyJSONButNothing) {
  // A bare number or string is a complete JSON document, so it passes just as an object or array
  // does.
  for (const char* body : {"{}", "[]", "5", R"("x")"}) {
    transport->on("GET", "/v1/graph", {Scripted::json(200, body)});
    EXPECT_TRUE(QCoro::waitFor(client.graphProbe()).has_value()) << body;
  }
  // An empty body is not JSON and fails even with status 200.
  transport->on("GET", "/v1/graph", {Scripted::json(200, "")});
  EXPECT_EQ(QCoro::waitFor(client.graphProbe()).error(), decodingOf("Probe"));
  transport->on("GET", "/v1/graph", {Scripted::json(403, R"({"error":"Not yours"})")});
  EXPECT_EQ(QCoro::waitFor(client.graphProbe()).error(), Failure(APIError::forbidden("Not yours")));
}

TEST_F(OperationReplies, ListsComeOutOfTheirEnvelopes) {
  transport->on("GET", "/v1/pages", {Scripted::json(200, R"({"pages":[]})")});
  // A default-built Result holds a value, here an empty vector, so this expects success with no
  // pages.
  EXPECT_EQ(QCoro::waitFor(client.pages(20)), Result<std::vector<PageSummary>>{});
  transport->on("GET", "/v1/sources/projects", {Scripted::json(200, R"({"projects":[{"project":"a","sources":2}]})")});
  EXPECT_EQ(QCoro::waitFor(client.sourceProjects(std::nullopt))->at(0).sources, 2);
  transport->on("POST", "/v1/models/discover", {Scripted::json(200, R"({"models":[]})")});
  EXPECT_TRUE(QCoro::waitFor(client.discoverModels(ModelConnectRequest("p", "k", "m")))->empty());
  // A missing list is a failure, unlike the empty list just above, which is a success.
  transport->on("POST", "/v1/models/discover", {Scripted::json(200, R"({})")});
  EXPECT_EQ(QCoro::waitFor(client.discoverModels(ModelConnectRequest("p", "k", "m"))).error(), decodingOf("Envelope"));
  // Models arrive as a bare array with no envelope, so an object in its place fails under the
  // array's name.
  transport->on("GET", "/v1/models", {Scripted::json(200, R"({"role":"main"})")});
  EXPECT_EQ(QCoro::waitFor(client.models()).error(), decodingOf("Array<ModelConnection>"));
  // One token without a name fails the whole list; the bad entry is not skipped.
  transport->on("GET", "/v1/tokens", {Scripted::json(200, R"({"tokens":[{"prefix":"p"}]})")});
  EXPECT_EQ(QCoro::waitFor(client.tokens()).error(), decodingOf("TokensEnvelope"));
}

TEST_F(OperationReplies, RefusalsKeepTheirCase) {
  transport->on("GET", "/v1/pages/x", {Scripted::json(404, R"({"error":"No page"})")});
  EXPECT_EQ(QCoro::waitFor(client.page("x")).error(), Failure(APIError::notFound("No page")));
  transport->on("PUT", "/v1/pages/x", {Scripted::json(409, R"({"error":"Changed meanwhile"})")});
  EXPECT_EQ(QCoro::waitFor(client.savePage("x", "m", 3, std::nullopt)).error(),
            Failure(APIError::conflict("Changed meanwhile")));
}

TEST_F(OperationReplies, BodiesAndQueriesCarryWhatTheCallerGave) {
  // No reply is scripted from here on, since only the request counts. QString() makes an optional
  // that holds an empty string, so the title is sent as "" and not left out.
  QCoro::waitFor(client.savePage("x", "m", 7, QString()));
  EXPECT_EQ(transport->requests().back().body, R"({"markdown":"m","base_version":7,"title":""})");

  // The empty kind stays in the query as "kind=", and the cursor's reserved characters must
  // survive the round trip through the URL.
  QCoro::waitFor(client.sources(QString(), QStringLiteral("acme"), 50, QStringLiteral("c2+/=")));
  EXPECT_EQ(transport->requests().back().url.query(QUrl::FullyDecoded), "kind=&project=acme&limit=50&cursor=c2+/=");

  // The trailing slash of the base URL is dropped, the absent variables leave no key, and the
  // model "m" is not sent when discovering.
  const ModelConnectRequest custom("custom", "k", "m", QStringLiteral("https://x/"), std::nullopt, "w", "a");
  QCoro::waitFor(client.discoverModels(custom));
  EXPECT_EQ(transport->requests().back().body, R"({"provider":"custom","api_key":"k","base_url":"https://x","wire":"w","auth":"a"})");
  const ModelConnectRequest withVariables("p", "k", "m", std::nullopt, std::map<QString, QString>{{"region", "eu"}});
  QCoro::waitFor(client.discoverModels(withVariables));
  EXPECT_EQ(transport->requests().back().body, R"({"provider":"p","api_key":"k","variables":{"region":"eu"}})");

  // Empty title, project and slug are dropped, but the empty note body is still sent.
  QCoro::waitFor(client.createNote("", QString(), QString(), QString()));
  EXPECT_EQ(transport->requests().back().body, R"({"body":""})");
  // The absent project leaves no trace in the query, while the empty search text is kept as "q=".
  QCoro::waitFor(client.search(QString(), std::nullopt, 5));
  EXPECT_EQ(transport->requests().back().url.query(QUrl::FullyEncoded), "q=&limit=5");
}

}  // namespace
}  // namespace velmora::kit::api
