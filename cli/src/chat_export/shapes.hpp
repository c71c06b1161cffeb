#pragma once

#include <optional>

#include "chat_export/conversation.hpp"
#include "chat_export/dom.hpp"

// One element of the conversations array read in each export shape; nothing when the
// element does not hold a conversation of that shape.
namespace velmora::chat_export {

std::optional<Conversation> chatgpt_conversation(dom::element element);
std::optional<Conversation> claude_conversation(dom::element element);

}  // namespace velmora::chat_export
