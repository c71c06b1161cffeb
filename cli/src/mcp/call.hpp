#pragma once

#include <nlohmann/json_fwd.hpp>

#include "api/client.hpp"

// "tools/call": each brain tool's checks, its one request to the service and its result.
namespace velmora::mcp {

// The answer to one "tools/call" request; `params` is null when the request has none.
// A failed API call is a tool result marked `isError`, not a JSON-RPC error.
nlohmann::json call(const api::Client& client, const nlohmann::json& id, const nlohmann::json* params);

// {"content": [{"type": "text", "text"}]}: the answer's Markdown when it has a string
// `markdown`, else the whole answer as compact JSON.
nlohmann::json tool_content(const nlohmann::json& answer);

}  // namespace velmora::mcp
