#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The JSON-RPC 2.0 answers of the MCP server.
namespace velmora::mcp {

inline constexpr std::int64_t kParseError = -32700;
inline constexpr std::int64_t kMethodNotFound = -32601;
inline constexpr std::int64_t kInvalidParams = -32602;

// {"id", "jsonrpc": "2.0", "result"}
nlohmann::json ok(const nlohmann::json& id, nlohmann::json result);

// {"error": {"code", "message"}, "id", "jsonrpc": "2.0"}
nlohmann::json error_response(const nlohmann::json& id, std::int64_t code, std::string_view message);

// The compact text of an answer, its "id" written as `id_text` when given: the request's
// id exactly as it came, which the JSON reader would change (big integers, -0, 1.0).
std::string answer_text(const nlohmann::json& answer, std::optional<std::string_view> id_text);

}  // namespace velmora::mcp
