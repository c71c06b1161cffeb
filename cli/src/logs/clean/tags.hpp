#pragma once

#include <optional>
#include <string>
#include <string_view>

// The tagged blocks agent programs inject into user messages: <tag>...</tag>.
namespace velmora::logs::clean {

// The text inside the first <tag> block, up to its closing tag or the end of the text.
std::optional<std::string_view> inner(std::string_view text, std::string_view tag);

// The text with every <tag> block removed; an unclosed block removes the rest.
std::string drop_block(std::string_view text, std::string_view tag);

}  // namespace velmora::logs::clean
