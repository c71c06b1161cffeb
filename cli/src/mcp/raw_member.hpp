#pragma once

#include <optional>
#include <string_view>

namespace velmora::mcp {

// The text of the member `name` of the JSON object `object_text` exactly as it was
// written (without the blanks around it); the last one when the name repeats, as the
// JSON reader keeps it. Nothing when the object has no such member. `object_text` must
// be valid JSON.
std::optional<std::string_view> raw_member(std::string_view object_text, std::string_view name);

}  // namespace velmora::mcp
