/*
 * Renders a usage batch as JSON for two uses. One template fills either JSON type: `ordered_json`
 * keeps the order of assignment, which `pretty` shows, while plain `json` sorts members by name
 * for `to_json`. Only `pretty` catches a serialisation failure; `to_json` builds the object
 * without dumping it.
 */
#include <nlohmann/json.hpp>

#include "velmora_telemetry/usage.hpp"

namespace velmora_telemetry {
namespace {

// One map as a JSON object, its members in the key type's order.
template <class Json, class Map, class Value>
Json map_object(const Map& map, Value value) {
  Json object = Json::object();
  // The key's enum type selects the `name` overload.
  for (const auto& [key, entry] : map) object[std::string(name(key))] = value(entry);
  return object;
}

template <class Json>
Json batch_object(const UsageBatch& b) {
  const auto number = [](std::uint64_t n) { return n; };
  const auto word = [](auto v) { return std::string(name(v)); };
  Json object = Json::object();
  object["payload_version"] = b.payload_version;
  object["usage_id"] = b.usage_id.text();
  object["version"] = b.version.text();
  object["platform"] = std::string(name(b.platform));
  object["period_end_unix"] = b.period_end_unix;
  object["counters"] = map_object<Json>(b.counters, number);
  object["latencies"] = map_object<Json>(b.latencies, word);
  object["outcomes"] = map_object<Json>(b.outcomes, word);
  object["errors"] = map_object<Json>(b.errors, number);
  return object;
}

}  // namespace

std::optional<std::string> pretty(const UsageBatch& batch) {
  try {
    // `dump` throws on text that is not valid UTF-8.
    return batch_object<nlohmann::ordered_json>(batch).dump(2);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

nlohmann::json to_json(const UsageBatch& batch) { return batch_object<nlohmann::json>(batch); }

}  // namespace velmora_telemetry
