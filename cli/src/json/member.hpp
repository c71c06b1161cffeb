#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace velmora {

// The string of member `name` when `value` is an object holding it as a string; else "".
std::string text(const nlohmann::json& value, std::string_view name);

// Member `name` of `value` whatever its type, or null when `value` is no object or lacks it.
const nlohmann::json* member(const nlohmann::json& value, std::string_view name);

}  // namespace velmora
