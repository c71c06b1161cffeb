/*
 * Answers a "tools/call" request by checking the parameters, making one client call for the named
 * tool and wrapping the reply. Bad parameters and unknown tools end in a JSON-RPC error before the
 * client is used. A failed client call becomes a normal result with `isError` set. Replies go
 * through `answered`, which builds the text here, or `relayed`, which keeps the service's own
 * result.
 */
#include "mcp/call.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "json/member.hpp"
#include "json/write.hpp"
#include "mcp/envelope.hpp"

namespace velmora::mcp {
namespace {

// A member of another type is treated like an absent one, so a numeric "query" gets the same error
// as none.
std::optional<std::string> string_member(const nlohmann::json& value, std::string_view name) {
  const nlohmann::json* found = member(value, name);
  if (found == nullptr || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// A limit the service can take: a JSON integer from 0 to 2^32 - 1; anything else is dropped.
std::optional<std::uint32_t> limit_of(const nlohmann::json& arguments) {
  const nlohmann::json* limit = member(arguments, "limit");
  if (limit == nullptr || !limit->is_number_integer()) return std::nullopt;
  // Unsigned values are read as such: above 2^63 - 1 they would not fit the signed type and could
  // pass for negative ones.
  if (limit->is_number_unsigned()) {
    const auto value = limit->get<std::uint64_t>();
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(value);
  }
  // The signed type holds both bounds, so the range is checked before narrowing; -1 is dropped,
  // not wrapped to 4294967295.
  const auto value = limit->get<std::int64_t>();
  if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

nlohmann::json text_content(std::string text) {
  // `json::array` keeps the single block inside a list; the inner pairs become an object.
  return {{"content", nlohmann::json::array({{{"type", "text"}, {"text", std::move(text)}}})}};
}

nlohmann::json failed(const CliError& error) {
  nlohmann::json result = text_content(error.message());
  result["isError"] = true;
  return result;
}

// The answer of a tool that the server turns into text itself.
nlohmann::json answered(const nlohmann::json& id, const Result<nlohmann::json>& reply) {
  return ok(id, reply ? tool_content(*reply) : failed(reply.error()));
}

// The answer of a tool that the service runs: its own tool result, passed on unchanged.
nlohmann::json relayed(const nlohmann::json& id, const Result<nlohmann::json>& reply) {
  return ok(id, reply ? *reply : failed(reply.error()));
}

nlohmann::json missing(const nlohmann::json& id, std::string_view message) {
  return error_response(id, kInvalidParams, message);
}

}  // namespace

nlohmann::json tool_content(const nlohmann::json& answer) {
  if (auto markdown = string_member(answer, "markdown")) return text_content(std::move(*markdown));
  return text_content(json::compact(answer));
}

nlohmann::json call(const api::Client& client, const nlohmann::json& id, const nlohmann::json* params) {
  if (params == nullptr) return missing(id, "tools/call needs params");
  const auto name = string_member(*params, "name");
  if (!name) return missing(id, "tools/call needs a tool name");
  const nlohmann::json* given = member(*params, "arguments");
  // Missing arguments become an empty object, so each tool's own check names what is lacking.
  const nlohmann::json arguments = given != nullptr ? *given : nlohmann::json::object();
  const auto project = string_member(arguments, "project");

  if (*name == "brain_search") {
    const auto query = string_member(arguments, "query");
    if (!query) return missing(id, "brain_search needs a query");
    const nlohmann::json* include_sessions = member(arguments, "include_sessions");
    // Only a JSON true turns sessions on; 1 or "true" counts as false.
    const bool sessions =
        include_sessions != nullptr && include_sessions->is_boolean() && include_sessions->get<bool>();
    return answered(id, client.search(*query, project, limit_of(arguments), sessions));
  }
  if (*name == "brain_page") {
    const auto slug = string_member(arguments, "slug");
    if (!slug) return missing(id, "brain_page needs a slug");
    return answered(id, client.page(*slug));
  }
  if (*name == "brain_note") {
    const auto body = string_member(arguments, "body");
    if (!body) return missing(id, "brain_note needs a body");
    return answered(id, client.note(*body, project));
  }
  // The arguments go on as given, with no checks here, so the service judges them.
  if (*name == "brain_facts" || *name == "brain_context_for") return relayed(id, client.mcp_tool(*name, arguments));
  // Reached only when no tool name above matched, as each branch returns.
  return error_response(id, kMethodNotFound, fmt::format("unknown tool: {}", *name));
}

}  // namespace velmora::mcp
