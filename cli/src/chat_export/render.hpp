#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chat_export/conversation.hpp"

// A conversation as Markdown notes: a header, then one section per message, packed into
// numbered parts of at most 768 KiB.
namespace velmora::chat_export {

inline constexpr std::size_t kPartBytes = 786'432;
inline constexpr std::size_t kSectionBytes = 393'216;

struct Part {
  std::string body;
  std::size_t number = 1;  // from 1
  std::size_t total = 1;
};

// One message's section, its text cut at a character boundary when the section would
// outgrow kSectionBytes.
std::string section(std::string_view conversation_id, const Message& message);

// The parts of a conversation, never none; the same conversation always gives the same bytes.
std::vector<Part> render(ChatShape shape, const Conversation& conversation);

// "<word>/<id>" (the id as `path_piece` gives it), with "/part-<n>" when the conversation
// has two or more parts.
std::string part_path(ChatShape shape, const Conversation& conversation, const Part& part);

// A conversation id as one piece of an upload path: as it stands when it is a plain name
// (not empty, no "/" or "\\", no control character, not "." or ".."), else percent-encoded.
std::string path_piece(std::string_view id);

}  // namespace velmora::chat_export
