/*
 * Turns a path, query and body into one HTTP call under a fixed base address. `attempt` refuses
 * unusable paths, encodes the query and decides whether the token may go along. It keeps an outer
 * error for a request that was not sent apart from an inner one for a transport failure. `send`
 * folds both into one error, and the calls built on it differ in what they accept: some demand
 * JSON, others hand back any status.
 */
#include "api/client.hpp"

#include <velmora_token_vars/token_vars.hpp>

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "api/encode.hpp"
#include "api/errors.hpp"
#include "json/write.hpp"

namespace velmora::api {
namespace {

constexpr char kJsonType[] = "application/json; charset=utf-8";

// A path piece that is exactly "." or "..", which would address another resource: no
// encoding makes either one piece on the wire.
std::optional<std::string_view> dot_piece(std::string_view path) {
  // Dots in the query are harmless to the path, so "/v1/x?next=/.." passes.
  path = path.substr(0, path.find('?'));
  // "/v1/.." is read as "", "v1" and "..". After the last piece `start` becomes size + 1, which
  // ends the loop.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view piece = path.substr(start, end - start);
    if (piece == "." || piece == "..") return piece;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

Request& Request::param(std::string_view name, std::string_view value) {
  query.emplace_back(std::string(name), std::string(value));
  return *this;
}

Request& Request::json(const nlohmann::json& value) {
  body = velmora::json::compact(value);
  content_type = kJsonType;
  return *this;
}

Client::Client(std::string_view api_url, Settings settings) : settings_(std::move(settings)) {
  base_ = velmora_token_vars::server_key(api_url);
  // Reads `settings_`, because the parameter was moved from in the initialiser list.
  agent_ = std::make_shared<const http::Agent>(settings_.timeout, settings_.stop);
}

Request Client::get(std::string_view path) const { return Request{"GET", std::string(path), {}, {}, {}}; }

Request Client::post(std::string_view path) const { return Request{"POST", std::string(path), {}, {}, {}}; }

Result<std::expected<http::Response, http::Failure>> Client::attempt(const Request& request) const {
  // Only the request's path is examined; dot pieces in the base are sent as given.
  if (const auto piece = dot_piece(request.path)) {
    return std::unexpected(CliError::other(
        fmt::format("`{}` cannot be used as a name: in a request path it would address another resource", *piece)));
  }
  http::Request wire;
  wire.method = request.method;
  wire.url = base_ + request.path;
  // Two pairs give "?a=1&b=2". A path that carries its own query needs `query` empty, since the
  // first pair adds another "?".
  for (std::size_t i = 0; i < request.query.size(); ++i) {
    wire.url += i == 0 ? '?' : '&';
    wire.url += encode_query_component(request.query[i].first);
    wire.url += '=';
    wire.url += encode_query_component(request.query[i].second);
  }
  // Checked first: without the HTTP library no address parses, and the refusal below would
  // blame the address.
  if (auto ready = http::ready(); !ready) return std::unexpected(CliError::other(ready.error()));
  if (token_) {
    // Judged on the complete URL before the header is added. The message prints the base without
    // its user info, so credentials written in the address are not shown.
    if (!token_may_go_to(wire.url)) {
      return std::unexpected(CliError::other(fmt::format(
          "refusing to send the sign-in token to {} over an unencrypted connection — use an https:// address "
          "for --api-url (plain http is allowed only for a loopback address)",
          without_userinfo(base_))));
    }
    wire.headers.push_back("Authorization: Bearer " + *token_);
  }
  if (!request.content_type.empty()) wire.headers.push_back("Content-Type: " + request.content_type);
  wire.body = request.body;
  return agent_->perform(wire);
}

Result<http::Response> Client::send(const Request& request) const {
  auto outcome = attempt(request);
  if (!outcome) return std::unexpected(outcome.error());
  // The test above covers a request that was refused, this one a transport that failed.
  if (!*outcome) return std::unexpected(unreachable(outcome->error().description));
  return std::move(**outcome);
}

// Method names match exactly: "PUT" or "get" is sent as POST. `body` is ignored for GET and
// DELETE, and a POST without one sends "{}".
Result<nlohmann::json> Client::send_json(std::string_view method, std::string_view path,
                                         const std::optional<nlohmann::json>& body) const {
  Request request;
  if (method == "GET") {
    request = get(path);
  } else if (method == "DELETE") {
    request = Request{"DELETE", std::string(path), {}, {}, {}};
  } else {
    request = post(path).json(body ? *body : nlohmann::json::object());
  }
  auto response = send(request);
  if (!response) return std::unexpected(response.error());
  return read_json(*response);
}

Result<nlohmann::json> Client::post_json(std::string_view path, const nlohmann::json& body,
                                         const std::optional<std::string>& project) const {
  auto response = send(post(path).json(with_project(body, project)));
  if (!response) return std::unexpected(response.error());
  return read_json(*response);
}

namespace {

Result<Reply> to_reply(Result<http::Response> response) {
  if (!response) return std::unexpected(response.error());
  // A response can hold a status and still have failed while its body was read; it becomes an
  // error so that the body is not taken for a whole one.
  if (response->body_failure) return std::unexpected(unreachable(response->body_failure->description));
  return Reply{response->status, std::move(response->body)};
}

}  // namespace

Result<Reply> Client::get_status(std::string_view path) const { return to_reply(send(get(path))); }

Result<Reply> Client::post_status(std::string_view path, const nlohmann::json& body) const {
  return to_reply(send(post(path).json(body)));
}

// A 403 is a success holding an empty optional, so callers must test both layers. Other statuses
// outside 200..299 are errors.
Result<std::optional<nlohmann::json>> Client::get_json_unless_forbidden(std::string_view path) const {
  auto reply = get_status(path);
  if (!reply) return std::unexpected(reply.error());
  if (reply->status == 403) return std::optional<nlohmann::json>();
  if (reply->status < 200 || reply->status > 299) return std::unexpected(api_error(reply->status, reply->body));
  auto value = parse_json(reply->body, "the server's response was not JSON");
  if (!value) return std::unexpected(value.error());
  return std::optional<nlohmann::json>(std::move(*value));
}

nlohmann::json with_project(nlohmann::json body, const std::optional<std::string>& project) {
  // Replaces a "project" already there. `body` must be an object or null, since indexing any other
  // JSON type by name throws.
  if (project) body["project"] = *project;
  return body;
}

}  // namespace velmora::api
