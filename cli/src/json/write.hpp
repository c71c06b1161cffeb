#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace velmora::json {

// Compact JSON: no spaces, object members in ascending byte order at every level,
// only the escapes JSON requires, raw UTF-8; invalid UTF-8 is replaced, never thrown.
std::string compact(const nlohmann::json& value);

// The text, or JSON null where there is none.
nlohmann::json text_or_null(const std::optional<std::string>& text);

}  // namespace velmora::json
