/*
 * Converts JSON text in two steps: simdjson parses the whole text into its own DOM, then a
 * recursive walk copies that into nlohmann values. A parse error gives none before the walk
 * begins, so no partial value comes out.
 */
#include "kit/json/parse.hpp"

#include <simdjson.h>

#include <string>

namespace velmora::kit::json {
namespace {

nlohmann::json converted(simdjson::dom::element element) {
  using Type = simdjson::dom::element_type;
  switch (element.type()) {
    case Type::OBJECT: {
      nlohmann::json object = nlohmann::json::object();
      for (const auto field : simdjson::dom::object(element)) {
        // Assignment lets the last of repeated keys win: {"a":1,"a":2} gives 2.
        object[std::string(field.key)] = converted(field.value);
      }
      return object;
    }
    case Type::ARRAY: {
      nlohmann::json array = nlohmann::json::array();
      const simdjson::dom::array elements(element);
      array.get_ref<nlohmann::json::array_t&>().reserve(elements.size());
      for (const auto value : elements) array.push_back(converted(value));
      return array;
    }
    case Type::STRING: return std::string(std::string_view(element));
    case Type::INT64: return std::int64_t(element);
    // simdjson uses this type only above the int64 maximum, so 7 arrives as INT64 and stays
    // signed.
    case Type::UINT64: return std::uint64_t(element);
    case Type::DOUBLE: return double(element);
    case Type::BOOL: return bool(element);
    case Type::NULL_VALUE: return nullptr;
  }
  return nullptr;
}

}  // namespace

std::optional<nlohmann::json> parse(std::string_view text) {
  // The parser owns the memory root points into, so the copy must finish before it goes out of
  // scope.
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
  return converted(root);
}

}  // namespace velmora::kit::json
