#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chat_export/conversation.hpp"

namespace velmora::chat_export {

// Which conversations an import keeps: all tests that are set must pass.
struct Selection {
  std::optional<std::string> since;  // YYYY-MM-DD, inclusive
  std::optional<std::string> until;  // YYYY-MM-DD, inclusive
  std::vector<std::string> keywords;  // any one, in the title or a message, any case
  std::vector<std::string> ids;       // any one, exactly

  bool keeps(const Conversation& conversation) const;
};

// The first ten bytes of the creation text when they end on a character boundary.
std::optional<std::string_view> creation_day(const Conversation& conversation);

}  // namespace velmora::chat_export
