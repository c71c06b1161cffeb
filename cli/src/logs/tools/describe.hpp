#pragma once

#include <optional>
#include <string_view>

#include <simdjson.h>

#include "logs/record/record.hpp"

// An agent's tool call as the session record shows it.
namespace velmora::logs::tools {

// Bytes a described input keeps (head and tail).
inline constexpr std::size_t kInputClip = 16384;

// The call with its name, the file it works on, a readable input and the word saying how
// to read that input ("shell", "diff", "text" or "json"). No input reads as JSON null.
ToolCall describe(std::string_view name, std::optional<simdjson::dom::element> input);

}  // namespace velmora::logs::tools
