#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <simdjson.h>

// Typed reads of members of parsed transcript lines: a member of the wrong JSON type
// reads as absent, like a missing one.
namespace velmora::logs::jsonl {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

std::optional<element> member(element value, std::string_view key);
std::optional<std::string_view> string_member(element value, std::string_view key);
// The member when it is a JSON object.
std::optional<element> object_member(element value, std::string_view key);
std::optional<array> array_member(element value, std::string_view key);
std::optional<bool> bool_member(element value, std::string_view key);
// A JSON integer of at least 0; fractions, negatives and other types read as absent.
std::optional<std::uint64_t> count_member(element value, std::string_view key);
// A JSON integer within the signed 64-bit range.
std::optional<std::int64_t> int_member(element value, std::string_view key);
// Any JSON number.
std::optional<double> number_member(element value, std::string_view key);

// True only for a member that is the JSON value true.
bool is_true(element value, std::string_view key);

// The text of a string member, or the empty text when it is missing or not a string.
std::string_view str_field(element value, std::string_view key);

// The compact JSON text of a parsed value, object keys in ascending byte order.
std::string compact(element value);

}  // namespace velmora::logs::jsonl
