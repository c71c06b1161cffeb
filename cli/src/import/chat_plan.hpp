#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "chat_export/conversation.hpp"
#include "error.hpp"
#include "import/source.hpp"
#include "import/upload.hpp"

namespace velmora::import {

// What one kept conversation shows in the preview once its messages are rendered away.
struct ConversationSummary {
  std::string title;
  std::string day;  // YYYY-MM-DD, or "undated"
  std::size_t messages = 0;
};

// The rendered, redacted parts of the selected conversations, in upload order.
struct ChatPlan {
  std::vector<Source> sources;
  std::filesystem::path export_path;
  std::string_view scope_word;
  chat_export::ChatShape shape = chat_export::ChatShape::ChatGpt;
  std::vector<ConversationSummary> conversations;
  std::map<std::string, std::size_t> redaction;  // kind name -> findings over all parts

  std::size_t redacted() const;
  nlohmann::json report(const Outcome& outcome) const;
};

// Sorts the kept conversations (undated first, then by creation text, then by id).
void sort_conversations(std::vector<chat_export::Conversation>& conversations);

// Renders and redacts each conversation in order; each is emptied of its messages once
// rendered, so the texts are not held twice.
Result<ChatPlan> plan_chat(std::vector<chat_export::Conversation> kept, chat_export::ChatShape shape);

// The preview lines of a chat import, as printed on standard error.
std::string chat_preview(const ChatPlan& plan, std::string_view target);

}  // namespace velmora::import
