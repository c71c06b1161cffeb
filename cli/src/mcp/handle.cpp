#include "mcp/handle.hpp"

#include <string>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "api/errors.hpp"
#include "json/member.hpp"
#include "json/write.hpp"
#include "mcp/call.hpp"
#include "mcp/envelope.hpp"
#include "mcp/raw_member.hpp"
#include "mcp/tools.hpp"

namespace velmora::mcp {
namespace {

constexpr char kProtocolVersion[] = "2024-11-05";

nlohmann::json initialize_result() {
  return {
      {"capabilities", {{"tools", nlohmann::json::object()}}},
      {"protocolVersion", kProtocolVersion},
      {"serverInfo", {{"name", "velmora"}, {"version", VELMORA_VERSION}}},
  };
}

nlohmann::json answer(const api::Client& client, const nlohmann::json& request, const nlohmann::json& id) {
  const std::string method = text(request, "method");
  if (method == "initialize") return ok(id, initialize_result());
  // Clients ping to learn whether the server is alive; an error would make some drop it.
  if (method == "notifications/initialized" || method == "ping") return ok(id, nlohmann::json::object());
  if (method == "tools/list") return ok(id, {{"tools", tools::list()}});
  if (method == "tools/call") return call(client, id, member(request, "params"));
  return error_response(id, kMethodNotFound, fmt::format("method not found: {}", method));
}

}  // namespace

std::optional<std::string> handle(const api::Client& client, std::string_view line) {
  // The shared reader also refuses nesting too deep to echo back without exhausting the stack.
  auto request = api::parse_json(line, "parse error");
  if (!request) return json::compact(error_response(nullptr, kParseError, request.error().message()));
  const nlohmann::json* id = member(*request, "id");
  if (id == nullptr) return std::nullopt;
  return answer_text(answer(client, *request, *id), raw_member(line, "id"));
}

}  // namespace velmora::mcp
