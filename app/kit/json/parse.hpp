#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace velmora::kit::json {

// The kit's one JSON reader: several times faster than nlohmann's own on the megabyte
// bodies of session records, and it gives the same nlohmann value with the same number
// kinds (integer, unsigned, fraction), so the strict reading rules stay one set.
// None when the text is not JSON (an integer beyond 64 bits counts as not JSON).
std::optional<nlohmann::json> parse(std::string_view text);

}  // namespace velmora::kit::json
