#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/client.hpp"

namespace velmora::mcp {

// The answer to one input line as the compact text to write, or none when the line asks
// for no answer (a notification, a batch, anything that is not an object with an `id`).
// The request's id goes back exactly as it came. Keeps no state.
std::optional<std::string> handle(const api::Client& client, std::string_view line);

}  // namespace velmora::mcp
