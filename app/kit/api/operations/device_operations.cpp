/*
 * Performs the two requests of a device sign-in: one obtains the device code, the other asks once
 * whether a token has been issued. Both are built without the client's own token and are refused
 * before sending when the address may not carry one. devicePoll does not repeat itself; its caller
 * does that, and pollInterval turns the server's suggested interval into the one to use.
 */
#include <nlohmann/json.hpp>

#include "kit/api/api_client.hpp"
#include "kit/api/json_body.hpp"
#include "kit/api/records/device.hpp"
#include "kit/json/parse.hpp"

namespace velmora::kit::api {
namespace {

// The issued token would cross the network in the clear: refused before anything is sent.
std::optional<APIError> refusedInTheClear(const Result<HTTPRequest>& request) {
  // A request that could not be built passes through here, and its own error is reported by the
  // later steps.
  if (request && !APIClient::mayCarryToken(request->url)) {
    return APIError::transport(QString::fromUtf8(APIClient::tokenNeedsHTTPSMessage));
  }
  return std::nullopt;
}

Result<DevicePoll> pollOutcome(const HTTPReply& reply) {
  // An unparsable body becomes a JSON null, in which text finds nothing, so the status alone
  // decides.
  const nlohmann::json parsed =
      json::parse(std::string_view(reply.body.constData(), reply.body.size())).value_or(nlohmann::json());
  const auto text = [&parsed](const char* key) -> std::optional<std::string> {
    if (!parsed.is_object()) return std::nullopt;
    const auto it = parsed.find(key);
    if (it == parsed.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  // A success status without a non-empty token is no success: it falls through to the error at the
  // end.
  if (reply.status >= 200 && reply.status <= 299) {
    if (const auto token = text("access_token"); token && !token->empty()) {
      return DevicePoll::issued(QString::fromStdString(*token));
    }
  }
  if (reply.status == 400) {
    if (const auto error = text("error")) {
      // Pending and slow-down are returned as values, not errors, so the caller can tell "keep
      // polling" from a sign-in that has ended.
      if (*error == "authorization_pending") return DevicePoll::pending();
      if (*error == "slow_down") return DevicePoll::slowDown();
      if (*error == "expired_token") {
        return std::unexpected(APIError::http(400, QStringLiteral("The sign-in code expired. Start again.")));
      }
      if (*error == "access_denied") return std::unexpected(APIError::http(400, QStringLiteral("Sign-in was declined.")));
    }
  }
  return std::unexpected(APIError::from(reply.status, reply.body));
}

}  // namespace

QCoro::Task<Result<DeviceAuthorization>> APIClient::deviceAuthorize(async::CancelToken cancel) const {
  const APIClient self = *this;
  JsonBody body;
  body.value["client_id"] = deviceClientId;
  Result<HTTPRequest> request =
      self.makeRequest("POST", QStringLiteral("/v1/device-auth/code"), {}, &body, nullptr, /*authorized=*/false);
  if (auto refused = refusedInTheClear(request)) co_return std::unexpected(std::move(*refused));
  Result<ReplyBody> reply = co_await self.send(std::move(request), cancel);
  co_return decoded<DeviceAuthorization>(std::move(reply));
}

QCoro::Task<Result<DevicePoll>> APIClient::devicePoll(QString deviceCode, async::CancelToken cancel) const {
  const APIClient self = *this;
  const FormList form{{QStringLiteral("grant_type"), "urn:ietf:params:oauth:grant-type:device_code"},
                      {QStringLiteral("device_code"), deviceCode},
                      {QStringLiteral("client_id"), deviceClientId}};
  Result<HTTPRequest> request =
      self.makeRequest("POST", QStringLiteral("/v1/device-auth/token"), {}, nullptr, &form, /*authorized=*/false);
  // The request is dereferenced below, so its error must leave here; deviceAuthorize can hand the
  // whole Result to send instead.
  if (!request) co_return std::unexpected(std::move(request.error()));
  if (auto refused = refusedInTheClear(request)) co_return std::unexpected(std::move(*refused));
  // Straight through the transport: the poll reads its error replies itself.
  const std::shared_ptr<HTTPTransport> transport = self.transport();
  TransportResult reply = co_await transport->send(std::move(*request), std::move(cancel));
  // Only a missing reply ends here; error statuses arrive as replies and go to pollOutcome.
  if (!reply) co_return std::unexpected(transportError(std::move(reply.error())));
  co_return pollOutcome(*reply);
}

std::int64_t APIClient::pollInterval(std::optional<std::int64_t> interval) {
  // Five seconds is the floor and the default: none, 0 and 3 all give 5, while 12 stays 12.
  return interval && *interval >= 5 ? *interval : 5;
}

}  // namespace velmora::kit::api
