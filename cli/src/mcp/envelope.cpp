/*
 * Builds the two kinds of JSON-RPC answer and writes them as text, putting the request's own id
 * text back in where it is given.
 */
#include "mcp/envelope.hpp"

#include <nlohmann/json.hpp>

#include "json/write.hpp"

namespace velmora::mcp {

nlohmann::json ok(const nlohmann::json& id, nlohmann::json result) {
  return {{"id", id}, {"jsonrpc", "2.0"}, {"result", std::move(result)}};
}

nlohmann::json error_response(const nlohmann::json& id, std::int64_t code, std::string_view message) {
  return {{"error", {{"code", code}, {"message", message}}}, {"id", id}, {"jsonrpc", "2.0"}};
}

std::string answer_text(const nlohmann::json& answer, std::optional<std::string_view> id_text) {
  if (!id_text || !answer.is_object()) return json::compact(answer);
  // Members in the same ascending order `compact` writes them.
  std::string text = "{";
  for (const auto& [name, value] : answer.items()) {
    // The text starts as "{", so a size above 1 means a member is already written.
    if (text.size() > 1) text += ',';
    text += json::compact(name);
    text += ':';
    // `id_text` goes in unescaped, so it must already be valid JSON.
    text += name == "id" ? std::string(*id_text) : json::compact(value);
  }
  return text + "}";
}

}  // namespace velmora::mcp
