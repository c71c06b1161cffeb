/*
 * Looks up object members without throwing: the string read goes through the pointer lookup, so a
 * non-object, a missing name and a wrong type all end as "".
 */
#include "json/member.hpp"

#include <nlohmann/json.hpp>

namespace velmora {

std::string text(const nlohmann::json& value, std::string_view name) {
  const nlohmann::json* found = member(value, name);
  if (found == nullptr || !found->is_string()) return {};
  return found->get<std::string>();
}

const nlohmann::json* member(const nlohmann::json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(name);
  return it == value.end() ? nullptr : &*it;
}

}  // namespace velmora
