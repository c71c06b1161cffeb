#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Tolerant reads of the service's documents: a member that is missing or of another
// type than expected counts as absent, never as an error.
namespace velmora::json {

// The member when `value` is an object holding it as an object.
const nlohmann::json* object_member(const nlohmann::json& value, std::string_view name);

// The member when `value` is an object holding it as an object; else JSON null.
const nlohmann::json& object_or_null(const nlohmann::json& value, std::string_view name);

// A count: a JSON number that is a non-negative integer of at most 64 bits (1.0 and -1 are not).
std::optional<std::uint64_t> count(const nlohmann::json& value, std::string_view name);

// Whether the member is the JSON boolean true.
bool is_true(const nlohmann::json& value, std::string_view name);

// The member's text when it is a string.
std::optional<std::string> text_member(const nlohmann::json& value, std::string_view name);

}  // namespace velmora::json
