/*
 * Reads members of parsed JSON by name, turning a mismatch into null, an empty optional or false.
 * The readers all start from the file-local lookup and test the type before calling `get`, which
 * would throw on a wrong one.
 */
#include "json/tolerant.hpp"

#include <nlohmann/json.hpp>

namespace velmora::json {
namespace {

const nlohmann::json* member(const nlohmann::json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(name);
  return it == value.end() ? nullptr : &*it;
}

}  // namespace

const nlohmann::json* object_member(const nlohmann::json& value, std::string_view name) {
  const auto* found = member(value, name);
  return found != nullptr && found->is_object() ? found : nullptr;
}

const nlohmann::json& object_or_null(const nlohmann::json& value, std::string_view name) {
  // Static because the caller receives a reference: every miss shares this one null. A hit refers
  // into `value` instead and lasts only as long as that document.
  static const nlohmann::json null;
  const auto* found = object_member(value, name);
  return found != nullptr ? *found : null;
}

std::optional<std::uint64_t> count(const nlohmann::json& value, std::string_view name) {
  const auto* found = member(value, name);
  if (found == nullptr) return std::nullopt;
  if (found->is_number_unsigned()) return found->get<std::uint64_t>();
  // Parsed text stores 3 as unsigned, but a value built from a signed int is stored as signed, so
  // that form is accepted too once it is known not to be negative.
  if (found->is_number_integer() && found->get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(found->get<std::int64_t>());
  }
  return std::nullopt;
}

bool is_true(const nlohmann::json& value, std::string_view name) {
  const auto* found = member(value, name);
  return found != nullptr && found->is_boolean() && found->get<bool>();
}

std::optional<std::string> text_member(const nlohmann::json& value, std::string_view name) {
  const auto* found = member(value, name);
  if (found == nullptr || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace velmora::json
