#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace velmora::json {

// Compact JSON: no spaces, object members in ascending byte order at every level,
// only the escapes JSON requires, raw UTF-8; invalid UTF-8 is replaced, never thrown.
std::string compact(const nlohmann::json& value);

}  // namespace velmora::json
