#include "mcp/envelope.hpp"

#include <nlohmann/json.hpp>

namespace velmora::mcp {

nlohmann::json ok(const nlohmann::json& id, nlohmann::json result) {
  return {{"id", id}, {"jsonrpc", "2.0"}, {"result", std::move(result)}};
}

nlohmann::json error_response(const nlohmann::json& id, std::int64_t code, std::string_view message) {
  return {{"error", {{"code", code}, {"message", message}}}, {"id", id}, {"jsonrpc", "2.0"}};
}

}  // namespace velmora::mcp
