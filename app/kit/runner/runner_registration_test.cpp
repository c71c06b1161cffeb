/*
 * Checks the registration calls against a scripted transport, with no network involved. Each test
 * that expects traffic queues replies per verb and path, waits for the coroutine to finish, and
 * then looks at the decoded result or at the requests the transport recorded. Between them the
 * tests fix the exact request body, the defaults for absent fields, and the errors a caller sees
 * for a malformed reply, a missing registration or a missing sign-in.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "kit/runner/runner_registration.hpp"

#include "kit/api/api_client.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/runner/runner_agent.hpp"
#include "kit/runner/runner_connection.hpp"

namespace velmora::kit::runner {
namespace {

using testing::Scripted;
using testing::ScriptedTransport;

// The transport is declared before the client because members are initialised in that order and
// the client is built from it.
struct Fixture {
  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  api::APIClient client{QUrl("https://brain.test"), QStringLiteral("tok"), transport};
};

TEST(RunnerRegistration, SetRunnerPutsTheTrimmedModelAsAnIsolatedLocalRunner) {
  Fixture f;
  f.transport->on("PUT", "/v1/models/mine/main", {Scripted::json(200, R"({"role":"main"})")});
  const auto connection = QCoro::waitFor(setRunner(f.client, api::ModelRole::Main, RunnerAgent::Codex, "gpt-5.5\n"));
  ASSERT_TRUE(connection);
  // The reply names only the role, so the equality also shows that the decoder's defaults match
  // those of a RunnerConnection built from a role alone.
  EXPECT_EQ(*connection, (RunnerConnection{QStringLiteral("main")}));
  ASSERT_EQ(f.transport->requests().size(), 1u);
  const api::HTTPRequest& sent = f.transport->requests()[0];
  // Compared as text, so the order of the fields matters too: it is the order in which setRunner
  // assigns them.
  EXPECT_EQ(sent.body, R"({"kind":"local_runner","agent":"codex","model":"gpt-5.5","settings":"isolated"})");
  EXPECT_EQ(sent.header("Content-Type"), "application/json");
  EXPECT_EQ(sent.header("Accept"), "application/json");
  EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
}

TEST(RunnerRegistration, RepliesOfTheWrongShapeNameTheirType) {
  Fixture f;
  // Valid JSON without the required role; the list reply below likewise has items in place of
  // runners. The error names the type that could not be decoded.
  f.transport->on("PUT", "/v1/models/mine/triage", {Scripted::json(200, R"({"kind":"x"})")});
  f.transport->on("GET", "/v1/models/mine", {Scripted::json(200, R"({"items":[]})")});
  EXPECT_EQ(QCoro::waitFor(setRunner(f.client, api::ModelRole::Triage, RunnerAgent::Claude, " ")).error(),
            api::Failure(
                api::APIError::decoding("The server's response was not what this app expected (RunnerConnection).")));
  EXPECT_EQ(QCoro::waitFor(myRunners(f.client)).error(),
            api::Failure(api::APIError::decoding("The server's response was not what this app expected (RunnersEnvelope).")));
  // The model " " trims to an empty string and is still sent as a field, not left out.
  EXPECT_EQ(f.transport->requests()[0].body, R"({"kind":"local_runner","agent":"claude","model":"","settings":"isolated"})");
}

TEST(RunnerRegistration, ListsRunnersInTheServicesOrder) {
  Fixture f;
  // Two replies are queued for one path: the first call takes the full list, the second call at
  // the end takes the empty one, which is a success and not an error.
  f.transport->on("GET", "/v1/models/mine",
                  {Scripted::json(200, R"({"runners":[{"role":"main","kind":"local_runner","agent":"claude","model":)"
                                       R"("sonnet","settings":"isolated","updated_at":"t1","last_seen_at":null},)"
                                       R"({"role":"research"}]})"),
                   Scripted::json(200, R"({"runners":[]})")});
  const auto runners = QCoro::waitFor(myRunners(f.client));
  ASSERT_TRUE(runners);
  ASSERT_EQ(runners->size(), 2u);
  EXPECT_EQ((*runners)[0].model, u"sonnet");
  EXPECT_EQ((*runners)[0].updatedAt, QStringLiteral("t1"));
  // A JSON null reads as unset, just like an absent field.
  EXPECT_EQ((*runners)[0].lastSeenAt, std::nullopt);
  // The second entry carries only a role, so its kind is the decoder's default.
  EXPECT_EQ((*runners)[1].kind, u"local_runner");
  EXPECT_TRUE(QCoro::waitFor(myRunners(f.client))->empty());
}

TEST(RunnerRegistration, RemoveAcceptsAny2xxBodyAndReportsNotFound) {
  Fixture f;
  // The first reply's body is no JSON at all and must not matter; the second, a 404, has to
  // surface as NotFound because the route code tells it apart from other failures.
  f.transport->on("DELETE", "/v1/models/mine/research", {Scripted::json(204, "not json"), Scripted::json(404, "{}")});
  EXPECT_TRUE(QCoro::waitFor(removeRunner(f.client, api::ModelRole::Research)).has_value());
  const auto missing = QCoro::waitFor(removeRunner(f.client, api::ModelRole::Research));
  ASSERT_FALSE(missing);
  EXPECT_EQ(std::get<api::APIError>(missing.error()).kind(), api::APIError::Kind::NotFound);
}

TEST(RunnerRegistration, NothingIsSentWithoutASignIn) {
  const auto transport = std::make_shared<ScriptedTransport>();
  // No token: each call must fail before it reaches the transport, which the empty request list
  // confirms.
  const api::APIClient client(QUrl("https://brain.test"), std::nullopt, transport);
  const api::Failure unauthorized = api::APIError::unauthorized("Sign in to Velmora first.");
  EXPECT_EQ(QCoro::waitFor(myRunners(client)).error(), unauthorized);
  EXPECT_EQ(QCoro::waitFor(setRunner(client, api::ModelRole::Main, RunnerAgent::Claude, "sonnet")).error(),
            unauthorized);
  EXPECT_EQ(QCoro::waitFor(removeRunner(client, api::ModelRole::Main)).error(), unauthorized);
  EXPECT_TRUE(transport->requests().empty());
}

}  // namespace
}  // namespace velmora::kit::runner
