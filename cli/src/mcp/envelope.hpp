#pragma once

#include <cstdint>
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

}  // namespace velmora::mcp
