#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "api/client.hpp"

namespace velmora::mcp {

// The answer to one input line, or none when the line asks for no answer (a
// notification, a batch, anything that is not an object with an `id`). Keeps no state.
std::optional<nlohmann::json> handle(const api::Client& client, std::string_view line);

}  // namespace velmora::mcp
