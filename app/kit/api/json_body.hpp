#pragma once

#include <nlohmann/json.hpp>

namespace velmora::kit::api {

// A JSON request body; members are written in the order they were added.
struct JsonBody {
  nlohmann::ordered_json value;
};

}  // namespace velmora::kit::api
