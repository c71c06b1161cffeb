// The device authorization grant's two requests, as the sign-in flow uses them.
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "api/client.hpp"
#include "api/encode.hpp"
#include "api/errors.hpp"

namespace velmora::api {
namespace {

constexpr char kClientId[] = "velmora-cli";

// Joins the fields as name=value pairs with & between them, in the order given. Both sides are
// encoded, so a value a&b goes out as a%26b and cannot start a field of its own.
std::string form_body(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += encode_form_component(name);
    body += '=';
    body += encode_form_component(value);
  }
  return body;
}

}  // namespace

Result<nlohmann::json> Client::device_authorize() const {
  return send_json("POST", "/v1/device-auth/code", nlohmann::json{{"client_id", kClientId}});
}

// Polls once; waiting and asking again are left to the caller. Pending and SlowDown are therefore
// values like the token, while an expired code, a denial or a failed request comes back as an
// error.
Result<TokenPoll> Client::device_token(std::string_view device_code) const {
  Request request = post("/v1/device-auth/token");
  request.content_type = "application/x-www-form-urlencoded";
  request.body = form_body({
      {"grant_type", "urn:ietf:params:oauth:grant-type:device_code"},
      {"device_code", device_code},
      {"client_id", kClientId},
  });
  auto response = send(request);
  if (!response) return std::unexpected(response.error());
  // The head arrived but the body could not be read to its end. This comes before the status check
  // because the answer's meaning, token or still waiting, lies in the body.
  if (response->body_failure) return std::unexpected(unreachable(response->body_failure->description));
  const auto status = response->status;
  // RFC 8628 answers "still waiting" with 400, so 400 is read like a success.
  if ((status < 200 || status > 299) && status != 400) return std::unexpected(api_error(status, response->body));

  auto reply = parse_json(response->body, "the token response was not JSON");
  if (!reply) return std::unexpected(reply.error());
  if (reply->is_object()) {
    const auto token = reply->find("access_token");
    if (token != reply->end() && token->is_string()) return TokenPoll{TokenPoll::Token{token->get<std::string>()}};
  }
  // Stays empty when the reply is no object or its error is not a string; it then matches none of
  // the codes below and ends in the general refusal.
  std::string error;
  if (reply->is_object()) {
    const auto it = reply->find("error");
    if (it != reply->end() && it->is_string()) error = it->get<std::string>();
  }
  if (error == "authorization_pending") return TokenPoll{TokenPoll::Pending{}};
  if (error == "slow_down") return TokenPoll{TokenPoll::SlowDown{}};
  if (error == "expired_token") return std::unexpected(CliError::other("the device code expired before it was approved"));
  if (error == "access_denied") return std::unexpected(CliError::other("the authorization was denied"));
  return std::unexpected(CliError::api(fmt::format("the server refused the token poll: {}", error)));
}

}  // namespace velmora::api
