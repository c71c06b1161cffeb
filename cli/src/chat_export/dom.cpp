/*
 * Reads values by key path from a parsed JSON document and gives nullopt, or false, for a missing
 * key or a wrong type instead of an error. member does one step, at chains the steps, and the
 * typed readers build on at. Returned string views point into the document and are valid only as
 * long as it is.
 */
#include "chat_export/dom.hpp"

namespace velmora::chat_export::dom {

std::optional<element> member(element object, std::string_view key) {
  simdjson::dom::object fields;
  if (object.get_object().get(fields) != simdjson::SUCCESS) return std::nullopt;
  std::optional<element> found;
  // The loop runs to the end so that the last of repeated keys wins.
  for (const auto field : fields) {
    if (field.key == key) found = field.value;
  }
  return found;
}

std::optional<element> at(element object, std::initializer_list<std::string_view> keys) {
  // With no keys the object itself is returned.
  std::optional<element> current = object;
  for (const auto key : keys) {
    current = member(*current, key);
    if (!current) return std::nullopt;
  }
  return current;
}

std::optional<std::string_view> string_at(element object, std::initializer_list<std::string_view> keys) {
  const auto value = at(object, keys);
  std::string_view text;
  if (!value || value->get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
  return text;
}

std::optional<std::string_view> text_at(element object, std::initializer_list<std::string_view> keys) {
  auto text = string_at(object, keys);
  if (text && text->empty()) return std::nullopt;
  return text;
}

std::optional<double> number_at(element object, std::initializer_list<std::string_view> keys) {
  const auto value = at(object, keys);
  double number = 0;
  // Integers pass too and are converted to double; a number in quotes does not.
  if (!value || !value->is_number() || value->get_double().get(number) != simdjson::SUCCESS) return std::nullopt;
  return number;
}

bool is_true_at(element object, std::initializer_list<std::string_view> keys) {
  const auto value = at(object, keys);
  bool flag = false;
  return value && value->get_bool().get(flag) == simdjson::SUCCESS && flag;
}

}  // namespace velmora::chat_export::dom
