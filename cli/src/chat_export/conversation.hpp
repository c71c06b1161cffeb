#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The conversations of a chat assistant's data export, as the import reads them.
namespace velmora::chat_export {

enum class ChatShape { ChatGpt, Claude };

// "chatgpt" or "claude": written into notes, their upload paths and reports.
inline std::string_view word(ChatShape shape) { return shape == ChatShape::ChatGpt ? "chatgpt" : "claude"; }

struct Message {
  std::string id;    // may be empty in the ChatGPT shape
  std::string role;  // never empty: the export's role, or "unknown"
  std::string text;
  std::vector<std::string> attachments;
  std::optional<std::string> time;
  std::optional<std::string> model;  // ChatGPT only
};

struct Conversation {
  std::string id;  // never empty
  std::string title;
  std::vector<std::string> models;  // first appearance order, no duplicates; empty for Claude
  std::vector<Message> messages;    // oldest first; each has text or attachments
  std::optional<std::string> created;
};

}  // namespace velmora::chat_export
