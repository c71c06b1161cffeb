#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "kit/api/api_client.hpp"
#include "kit/api/models/model_connection.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/runner/runner_agent.hpp"
#include "kit/runner/runner_connection.hpp"

namespace velmora::kit {
namespace {

using testing::Scripted;
using testing::ScriptedTransport;

struct Fixture {
  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  APIClient client{QUrl("https://brain.test"), QStringLiteral("tok"), transport};
};

TEST(RunnerRegistration, SetRunnerPutsTheTrimmedModelAsAnIsolatedLocalRunner) {
  Fixture f;
  f.transport->on("PUT", "/v1/models/mine/main", {Scripted::json(200, R"({"role":"main"})")});
  const auto connection = QCoro::waitFor(f.client.setRunner(ModelRole::main, RunnerAgent::Codex, "gpt-5.5\n"));
  ASSERT_TRUE(connection);
  EXPECT_EQ(*connection, (RunnerConnection{QStringLiteral("main")}));
  ASSERT_EQ(f.transport->requests().size(), 1u);
  const HTTPRequest& sent = f.transport->requests()[0];
  EXPECT_EQ(sent.body, R"({"kind":"local_runner","agent":"codex","model":"gpt-5.5","settings":"isolated"})");
  EXPECT_EQ(sent.header("Content-Type"), "application/json");
  EXPECT_EQ(sent.header("Accept"), "application/json");
  EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
}

TEST(RunnerRegistration, RepliesOfTheWrongShapeNameTheirType) {
  Fixture f;
  f.transport->on("PUT", "/v1/models/mine/triage", {Scripted::json(200, R"({"kind":"x"})")});
  f.transport->on("GET", "/v1/models/mine", {Scripted::json(200, R"({"items":[]})")});
  EXPECT_EQ(QCoro::waitFor(f.client.setRunner(ModelRole::triage, RunnerAgent::Claude, " ")).error(),
            Failure(APIError::decoding("The server's response was not what this app expected (RunnerConnection).")));
  EXPECT_EQ(QCoro::waitFor(f.client.myRunners()).error(),
            Failure(APIError::decoding("The server's response was not what this app expected (RunnersEnvelope).")));
  EXPECT_EQ(f.transport->requests()[0].body, R"({"kind":"local_runner","agent":"claude","model":"","settings":"isolated"})");
}

TEST(RunnerRegistration, ListsRunnersInTheServicesOrder) {
  Fixture f;
  f.transport->on("GET", "/v1/models/mine",
                  {Scripted::json(200, R"({"runners":[{"role":"main","kind":"local_runner","agent":"claude","model":)"
                                       R"("sonnet","settings":"isolated","updated_at":"t1","last_seen_at":null},)"
                                       R"({"role":"research"}]})"),
                   Scripted::json(200, R"({"runners":[]})")});
  const auto runners = QCoro::waitFor(f.client.myRunners());
  ASSERT_TRUE(runners);
  ASSERT_EQ(runners->size(), 2u);
  EXPECT_EQ((*runners)[0].model, u"sonnet");
  EXPECT_EQ((*runners)[0].updatedAt, QStringLiteral("t1"));
  EXPECT_EQ((*runners)[0].lastSeenAt, std::nullopt);
  EXPECT_EQ((*runners)[1].kind, u"local_runner");
  EXPECT_TRUE(QCoro::waitFor(f.client.myRunners())->empty());
}

TEST(RunnerRegistration, RemoveAcceptsAny2xxBodyAndReportsNotFound) {
  Fixture f;
  f.transport->on("DELETE", "/v1/models/mine/research", {Scripted::json(204, "not json"), Scripted::json(404, "{}")});
  EXPECT_TRUE(QCoro::waitFor(f.client.removeRunner(ModelRole::research)).has_value());
  const auto missing = QCoro::waitFor(f.client.removeRunner(ModelRole::research));
  ASSERT_FALSE(missing);
  EXPECT_EQ(std::get<APIError>(missing.error()).kind(), APIError::Kind::notFound);
}

TEST(RunnerRegistration, NothingIsSentWithoutASignIn) {
  const auto transport = std::make_shared<ScriptedTransport>();
  const APIClient client(QUrl("https://brain.test"), std::nullopt, transport);
  const Failure unauthorized = APIError::unauthorized("Sign in to Velmora first.");
  EXPECT_EQ(QCoro::waitFor(client.myRunners()).error(), unauthorized);
  EXPECT_EQ(QCoro::waitFor(client.setRunner(ModelRole::main, RunnerAgent::Claude, "sonnet")).error(), unauthorized);
  EXPECT_EQ(QCoro::waitFor(client.removeRunner(ModelRole::main)).error(), unauthorized);
  EXPECT_TRUE(transport->requests().empty());
}

}  // namespace
}  // namespace velmora::kit
