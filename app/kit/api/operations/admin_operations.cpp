/*
 * Carries out the client's calls for usage, budgets, model connections, the provider catalog, the
 * account and its tokens. The plain reads hand a path to get or getList and return their task
 * directly. The calls that change something, and model discovery, build a request with
 * makeRequest, await send, and turn the reply into a record with decoded or into bare success with
 * succeeded. Failures travel back inside the Result. The coroutines that await send first copy the
 * client into self, so nothing after a suspension depends on the object the call was made on.
 */
#include <algorithm>

#include "kit/api/api_client.hpp"
#include "kit/api/decode.hpp"
#include "kit/api/json_body.hpp"
#include "kit/api/records/budget_settings.hpp"
#include "kit/api/records/me.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/api/records/provider_catalog.hpp"
#include "kit/api/records/tokens.hpp"
#include "kit/api/records/usage.hpp"
#include "kit/json/read.hpp"
#include "kit/json/write.hpp"

namespace velmora::kit::api {
namespace {

// The reply of model discovery.
struct Envelope {
  std::vector<QString> models;

  static constexpr const char* wireName = "Envelope";
  static json::Decoded<Envelope> fromJson(const nlohmann::json& value) {
    json::ObjectReader r(value);
    return r.finish(Envelope{.models = r.required<std::vector<QString>>("models")});
  }
};

// The graph probe accepts any JSON value.
struct Probe {
  static constexpr const char* wireName = "Probe";
  // Never looks at its argument, so an object, an array and a bare null all decode alike.
  static json::Decoded<Probe> fromJson(const nlohmann::json&) { return Probe{}; }
};

// Discovery sends the provider and key, and of the rest only what is present.
JsonBody discoveryBody(const ModelConnectRequest& request) {
  JsonBody body;
  body.value["provider"] = json::wireText(request.provider);
  body.value["api_key"] = json::wireText(request.apiKey);
  // The optional fields are taken from the request's own serialisation, so they have the same form
  // here as in connectModel; any other field it holds stays out of this body.
  const nlohmann::ordered_json full = request.toJson();
  for (const char* key : {"base_url", "variables", "wire", "auth"}) {
    // On a const value, at() throws for a missing key, so the check has to come first.
    if (full.contains(key)) body.value[key] = full.at(key);
  }
  return body;
}

// The raw value enters the path unescaped, unlike the prefix in revokeToken, so it must already be
// a valid path segment.
QString modelPath(ModelRole role) { return QStringLiteral("/v1/models/") + ModelRoles::rawValue(role); }

}  // namespace

QCoro::Task<Result<Usage>> APIClient::usage(std::int64_t days, async::CancelToken cancel) const {
  // The range sent is 1 to 31 days: 0 or -4 becomes 1, and 90 becomes 31.
  const std::int64_t clamped = std::clamp<std::int64_t>(days, 1, 31);
  return get<Usage>(QStringLiteral("/v1/usage/daily"), {{QStringLiteral("days"), QString::number(clamped)}},
                    std::move(cancel));
}

QCoro::Task<Result<BudgetSettings>> APIClient::budgets(async::CancelToken cancel) const {
  return get<BudgetSettings>(QStringLiteral("/v1/settings/budgets"), {}, std::move(cancel));
}

QCoro::Task<Result<std::vector<ModelConnection>>> APIClient::models(async::CancelToken cancel) const {
  return get<std::vector<ModelConnection>>(QStringLiteral("/v1/models"), {}, std::move(cancel));
}

QCoro::Task<Result<ModelConnection>> APIClient::connectModel(ModelRole role, ModelConnectRequest request,
                                                             async::CancelToken cancel) const {
  const APIClient self = *this;
  // Passed to makeRequest by address. The argument after it is the form, null here because the
  // body is JSON.
  const JsonBody body{request.toJson()};
  Result<ReplyBody> reply = co_await self.send(self.makeRequest("PUT", modelPath(role), {}, &body, nullptr), cancel);
  co_return decoded<ModelConnection>(std::move(reply));
}

QCoro::Task<Result<void>> APIClient::disconnectModel(ModelRole role, async::CancelToken cancel) const {
  const APIClient self = *this;
  Result<ReplyBody> reply =
      co_await self.send(self.makeRequest("DELETE", modelPath(role), {}, nullptr, nullptr), cancel);
  co_return succeeded(std::move(reply));
}

QCoro::Task<Result<std::vector<QString>>> APIClient::discoverModels(ModelConnectRequest request,
                                                                    async::CancelToken cancel) const {
  const APIClient self = *this;
  const JsonBody body = discoveryBody(request);
  Result<ReplyBody> reply =
      co_await self.send(self.makeRequest("POST", QStringLiteral("/v1/models/discover"), {}, &body, nullptr), cancel);
  // The list is decoded inside its envelope first and then taken out through the member pointer,
  // so callers get the plain vector or the error.
  Result<Envelope> envelope = decoded<Envelope>(std::move(reply));
  co_return unwrapped(std::move(envelope), &Envelope::models);
}

QCoro::Task<Result<ProviderCatalog>> APIClient::providerCatalog(async::CancelToken cancel) const {
  // Public: never with a token, whatever the address.
  return get<ProviderCatalog>(QStringLiteral("/assets/providers.json"), {}, std::move(cancel), /*authorized=*/false);
}

QCoro::Task<Result<Me>> APIClient::me(async::CancelToken cancel) const {
  return get<Me>(QStringLiteral("/v1/me"), {}, std::move(cancel));
}

QCoro::Task<Result<std::vector<TokenSummary>>> APIClient::tokens(async::CancelToken cancel) const {
  return getList(QStringLiteral("/v1/tokens"), {}, &TokensEnvelope::tokens, std::move(cancel));
}

QCoro::Task<Result<void>> APIClient::revokeToken(QString prefix, async::CancelToken cancel) const {
  const APIClient self = *this;
  Result<ReplyBody> reply = co_await self.send(
      self.makeRequest("DELETE", QStringLiteral("/v1/tokens/") + pathSegment(prefix), {}, nullptr, nullptr), cancel);
  co_return succeeded(std::move(reply));
}

QCoro::Task<Result<void>> APIClient::graphProbe(async::CancelToken cancel) const {
  auto probing = get<Probe>(QStringLiteral("/v1/graph"), {}, std::move(cancel));
  Result<Probe> probe = co_await std::move(probing);
  // Only the error is worth passing on; a decoded Probe holds nothing, so success becomes an empty
  // Result.
  if (!probe) co_return std::unexpected(std::move(probe.error()));
  co_return Result<void>{};
}

}  // namespace velmora::kit::api
