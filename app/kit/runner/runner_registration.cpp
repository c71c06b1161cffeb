/*
 * Lists, sets and removes the member's runner registrations over HTTP, and decodes the service's
 * replies. Each operation is a coroutine that builds one request, awaits the client and turns the
 * raw reply into a typed result, so a failure travels back in the result. The two fromJson
 * functions supply the shapes those results are decoded into.
 */
#include "kit/runner/runner_registration.hpp"

#include "kit/api/api_client.hpp"
#include "kit/api/decode.hpp"
#include "kit/api/json_body.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/json/write.hpp"
#include "kit/runner/runner_agent.hpp"
#include "kit/runner/runner_connection.hpp"

namespace velmora::kit::runner {
namespace {

// ModelRole::Main gives /v1/models/mine/main, for instance; setting and removing share the path
// and differ in the verb.
QString runnerPath(api::ModelRole role) { return QStringLiteral("/v1/models/mine/") + api::ModelRoles::rawValue(role); }

}  // namespace

// Only the role is required. {"role":"main"} alone decodes to kind local_runner, an empty agent
// and model, and no settings or times.
json::Decoded<RunnerConnection> RunnerConnection::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  RunnerConnection c;
  c.role = r.required<QString>("role");
  c.kind = r.valueOr<QString>("kind", QStringLiteral("local_runner"));
  c.agent = r.valueOr<QString>("agent", {});
  c.model = r.valueOr<QString>("model", {});
  c.settings = r.optional<QString>("settings");
  c.updatedAt = r.optional<QString>("updated_at");
  c.lastSeenAt = r.optional<QString>("last_seen_at");
  return r.finish(std::move(c));
}

json::Decoded<RunnersEnvelope> RunnersEnvelope::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  RunnersEnvelope envelope;
  envelope.runners = r.required<std::vector<RunnerConnection>>("runners");
  return r.finish(std::move(envelope));
}

QCoro::Task<api::Result<std::vector<RunnerConnection>>> myRunners(api::APIClient self, async::CancelToken cancel) {
  api::Result<api::ReplyBody> reply =
      co_await self.send(self.makeRequest("GET", QStringLiteral("/v1/models/mine")), cancel);
  co_return api::unwrapped(api::decoded<RunnersEnvelope>(std::move(reply)), &RunnersEnvelope::runners);
}

QCoro::Task<api::Result<RunnerConnection>> setRunner(api::APIClient self, api::ModelRole role, RunnerAgent agent,
                                                     QString model, async::CancelToken cancel) {
  // Lives in the coroutine's frame, so the pointer handed to makeRequest stays valid across the
  // await.
  api::JsonBody body;
  body.value["kind"] = "local_runner";
  body.value["agent"] = json::wireText(runnerAgentId(agent));
  body.value["model"] = json::wireText(model.trimmed());
  body.value["settings"] = "isolated";
  api::Result<api::ReplyBody> reply =
      co_await self.send(self.makeRequest("PUT", runnerPath(role), {}, &body, nullptr), cancel);
  // The result is the service's own record from the reply, not an echo of what was sent.
  co_return api::decoded<RunnerConnection>(std::move(reply));
}

QCoro::Task<api::Result<void>> removeRunner(api::APIClient self, api::ModelRole role, async::CancelToken cancel) {
  api::Result<api::ReplyBody> reply =
      co_await self.send(self.makeRequest("DELETE", runnerPath(role), {}, nullptr, nullptr), cancel);
  // The reply's body is not decoded. A NotFound stays a failure here, and the caller decides
  // whether that counts as removed.
  co_return api::succeeded(std::move(reply));
}

}  // namespace velmora::kit::runner
