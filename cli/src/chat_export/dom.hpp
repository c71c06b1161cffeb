#pragma once

#include <optional>
#include <string_view>

#include <simdjson.h>

// Reading the parsed value of one export element: members by exact key, where a repeated
// key means its last value, and a member of the wrong type counts as absent.
namespace velmora::chat_export::dom {

using simdjson::dom::element;

std::optional<element> member(element object, std::string_view key);
// `object` / keys[0] / keys[1] …; absent when any step is.
std::optional<element> at(element object, std::initializer_list<std::string_view> keys);

std::optional<std::string_view> string_at(element object, std::initializer_list<std::string_view> keys);
// A string of at least one byte.
std::optional<std::string_view> text_at(element object, std::initializer_list<std::string_view> keys);
std::optional<double> number_at(element object, std::initializer_list<std::string_view> keys);
bool is_true_at(element object, std::initializer_list<std::string_view> keys);

}  // namespace velmora::chat_export::dom
