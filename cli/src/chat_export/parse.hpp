#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "chat_export/conversation.hpp"

namespace velmora::chat_export {

// Spare bytes after the document that let the JSON reader parse it in place; a buffer
// without them is copied first.
inline constexpr std::size_t kParsePadding = 64;

// The conversations of a conversations document in the given shape, in array order;
// elements of the wrong shape are left out. Fails with a message when the bytes are not
// JSON or not an array. The document is read one conversation at a time, so memory beyond
// the bytes grows with the largest conversation, not with the whole export.
std::expected<std::vector<Conversation>, std::string> parse(ChatShape shape, const std::string& bytes);

}  // namespace velmora::chat_export
