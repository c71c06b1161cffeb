#pragma once

#include <optional>
#include <string>

namespace velmora::chat_export {

// Epoch seconds as "YYYY-MM-DDTHH:MM:SSZ" (UTC, fraction dropped); nothing for an absent
// value, one not above 0, or one at or after the year 10000.
std::optional<std::string> epoch(std::optional<double> seconds);

}  // namespace velmora::chat_export
