// The service's endpoints that are one request and one mapped answer.
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "api/client.hpp"
#include "api/encode.hpp"
#include "api/errors.hpp"

namespace velmora::api {
namespace {

// A failure from the send passes through unchanged, so callers can nest the call directly. Only an
// answer that arrived reaches `read_json`, which turns a non-2xx status into an error.
Result<nlohmann::json> json_of(Result<http::Response> response) {
  if (!response) return std::unexpected(response.error());
  return read_json(*response);
}

}  // namespace

Result<nlohmann::json> Client::search(std::string_view query, const std::optional<std::string>& project,
                                      std::optional<std::uint32_t> limit, bool include_sessions) const {
  // Parameters go out in the order they are added here, and the tests compare the whole target.
  // The optionals are checked for presence, not value, so a limit of 0 is still sent as "limit=0".
  Request request = get("/v1/search").param("q", query);
  if (project) request.param("project", *project);
  if (limit) request.param("limit", std::to_string(*limit));
  // False is expressed by leaving the parameter out, never by sending "false".
  if (include_sessions) request.param("include_sessions", "true");
  return json_of(send(request));
}

Result<nlohmann::json> Client::note(std::string_view text, const std::optional<std::string>& project) const {
  return post_json("/v1/notes", {{"body", text}}, project);
}

Result<nlohmann::json> Client::keyed_note(std::string_view slug, std::string_view title, std::string_view text,
                                          const std::optional<std::string>& project) const {
  return post_json("/v1/notes", {{"body", text}, {"slug", slug}, {"title", title}}, project);
}

Result<nlohmann::json> Client::page(std::string_view slug) const {
  // Encoding keeps the slug a single path segment: "a/b c" goes as "a%2Fb%20c". Unencoded, its
  // slash would split the path.
  return json_of(send(get("/v1/pages/" + encode_segment(slug))));
}

Result<std::string> Client::export_archive(std::string_view format) const {
  auto response = send(get("/v1/export").param("format", format));
  if (!response) return std::unexpected(response.error());
  // The archive is binary and may hold NUL bytes, so it is returned as raw bytes and never goes
  // through the JSON reader.
  return read_bytes(*response);
}

Result<nlohmann::json> Client::sources(const std::optional<std::string>& kind,
                                       const std::optional<std::string>& project,
                                       const std::optional<std::string>& cursor,
                                       std::optional<std::uint32_t> limit) const {
  Request request = get("/v1/sources");
  if (kind) request.param("kind", *kind);
  if (project) request.param("project", *project);
  if (cursor) request.param("cursor", *cursor);
  if (limit) request.param("limit", std::to_string(*limit));
  return json_of(send(request));
}

Result<nlohmann::json> Client::source_projects(const std::optional<std::string>& kind) const {
  Request request = get("/v1/sources/projects");
  if (kind) request.param("kind", *kind);
  return json_of(send(request));
}

Result<nlohmann::json> Client::me() const { return json_of(send(get("/v1/me"))); }

Result<nlohmann::json> Client::mcp_tool(std::string_view name, const nlohmann::json& arguments) const {
  // The id can be constant because each call is its own HTTP request with one reply, and the
  // reply's id is not read.
  const nlohmann::json envelope = {
      {"id", 1},
      {"jsonrpc", "2.0"},
      {"method", "tools/call"},
      {"params", {{"arguments", arguments}, {"name", name}}},
  };
  auto reply = send_json("POST", "/v1/pages/mcp", envelope);
  if (!reply) return std::unexpected(reply.error());
  // The presence of "error" decides, not its value, and it is checked before "result". A reply
  // with both members fails, and {"error":null} fails with the text "error".
  if (reply->is_object() && reply->contains("error")) {
    const auto& error = (*reply)["error"];
    const auto message = error.is_object() ? error.find("message") : error.end();
    if (error.is_object() && message != error.end() && message->is_string()) {
      return std::unexpected(CliError::other(message->get<std::string>()));
    }
    return std::unexpected(CliError::other("error"));
  }
  // A reply that is no object or lacks "result" yields JSON null as a success.
  nlohmann::json result = reply->is_object() && reply->contains("result") ? (*reply)["result"] : nlohmann::json();
  // A tool can also fail inside a successful envelope. Only the JSON boolean true counts, not 1 or
  // "true". The object check must come first, since `value` throws on other types.
  if (result.is_object() && result.value("isError", nlohmann::json()) == true) {
    const auto content = result.find("content");
    if (content != result.end() && content->is_array() && !content->empty()) {
      const auto& first = content->front();
      // Only the first content item is looked at; if it has no string "text", the general message
      // below is used.
      if (first.is_object() && first.contains("text") && first["text"].is_string()) {
        return std::unexpected(CliError::other(first["text"].get<std::string>()));
      }
    }
    return std::unexpected(CliError::other("the tool failed"));
  }
  return result;
}

}  // namespace velmora::api
