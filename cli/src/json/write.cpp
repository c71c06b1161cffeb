#include "json/write.hpp"

#include <nlohmann/json.hpp>

namespace velmora::json {

std::string compact(const nlohmann::json& value) {
  // nlohmann::json keeps members in a std::map<std::string>, whose order is
  // char_traits<char>::compare: unsigned bytes, which is the order we promise.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json text_or_null(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace velmora::json
