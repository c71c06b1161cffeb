#include "json/member.hpp"

#include <nlohmann/json.hpp>

namespace velmora {

std::string text(const nlohmann::json& value, std::string_view name) {
  if (!value.is_object()) return {};
  auto it = value.find(name);
  if (it == value.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

}  // namespace velmora
