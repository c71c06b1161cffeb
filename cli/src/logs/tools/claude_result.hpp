#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <simdjson.h>

// Reading the results Claude Code records for its tool calls.
namespace velmora::logs::tools {

// The text of a tool result's content: a string as is, the text and image blocks of a list.
std::string claude_result_text(std::optional<simdjson::dom::element> content);

// The status of a shell call whose result text opens with "Exit code <n>".
std::optional<std::int64_t> claude_exit_code(std::string_view text);

}  // namespace velmora::logs::tools
