/*
 * Turns one conversation of the ChatGPT export shape into a Conversation. The messages form a tree
 * of nodes linked by parent: chatgpt_conversation indexes the nodes by key, start_node picks an
 * end point, branch follows the parents back from it, and read_message converts the nodes on that
 * path, dropping system, hidden and empty ones. Side branches are thus left out. The index and the
 * chain hold views into the parsed document, which must stay alive until the strings are copied
 * into the result.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "chat_export/epoch.hpp"
#include "chat_export/shapes.hpp"

namespace velmora::chat_export {
namespace {

using dom::element;
using Nodes = std::map<std::string_view, element>;

bool is_leaf(element node) {
  const auto children = dom::member(node, "children");
  simdjson::dom::array list;
  return !children || children->get_array().get(list) != simdjson::SUCCESS || list.size() == 0;
}

// The start node: `current_node` when the mapping holds it, else the first leaf by key.
std::optional<std::string_view> start_node(element conversation, const Nodes& nodes) {
  const std::string_view current = dom::string_at(conversation, {"current_node"}).value_or("");
  std::optional<std::string_view> start;
  if (nodes.contains(current)) {
    start = current;
  } else {
    // Nodes is sorted by key, so this choice does not depend on the order of the nodes in the
    // export.
    const auto leaf = std::find_if(nodes.begin(), nodes.end(), [](const auto& node) { return is_leaf(node.second); });
    if (leaf != nodes.end()) start = leaf->first;
  }
  // A mapping may hold an empty key, matched by a missing `current_node` or found as the first
  // leaf; it does not count as a start.
  if (start && start->empty()) return std::nullopt;
  return start;
}

// The node ids from the oldest ancestor down to `start`; a loop in the parents ends it.
std::vector<std::string_view> branch(std::string_view start, const Nodes& nodes) {
  std::vector<std::string_view> chain;
  std::set<std::string_view> visited;
  for (std::string_view key = start; visited.insert(key).second;) {
    chain.push_back(key);
    const auto node = nodes.find(key);
    if (node == nodes.end()) break;
    const auto parent = dom::text_at(node->second, {"parent"});
    // A parent outside the mapping makes this node the oldest. With a, b and c linked in a row,
    // start c collects c, b, a, which is reversed below to a, b, c.
    if (!parent || !nodes.contains(*parent)) break;
    key = *parent;
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

struct Content {
  std::vector<std::string> pieces;
  std::vector<std::string> attachments;
};

Content read_content(element message) {
  Content content;
  const auto body = dom::member(message, "content");
  if (!body) return content;
  const auto parts = dom::member(*body, "parts");
  simdjson::dom::array list;
  if (parts && parts->get_array().get(list) == simdjson::SUCCESS) {
    // A part that isn't a string is listed as an attachment by its asset pointer, else by its
    // content type, else ignored.
    for (const auto part : list) {
      std::string_view text;
      if (part.get_string().get(text) == simdjson::SUCCESS) {
        // Empty parts are dropped so that the join in read_message adds no blank lines for them.
        if (!text.empty()) content.pieces.emplace_back(text);
      } else if (auto asset = dom::text_at(part, {"asset_pointer"})) {
        content.attachments.emplace_back(*asset);
      } else if (auto type = dom::text_at(part, {"content_type"})) {
        content.attachments.emplace_back(*type);
      }
    }
  } else if (auto text = dom::text_at(*body, {"text"})) {
    // Reached only when `parts` is missing or not an array; an empty array yields no text.
    content.pieces.emplace_back(*text);
  }
  return content;
}

std::optional<Message> read_message(element node, Conversation& conversation) {
  const auto message = dom::member(node, "message");
  if (!message || message->is_null()) return std::nullopt;
  const auto role = dom::string_at(*message, {"author", "role"});
  // A missing role does not equal "system", so such a message goes on and gets the role "unknown"
  // below.
  if (role == "system") return std::nullopt;
  if (dom::is_true_at(*message, {"metadata", "is_visually_hidden_from_conversation"})) return std::nullopt;

  Content content = read_content(*message);
  Message out;
  out.text = fmt::format("{}", fmt::join(content.pieces, "\n"));
  out.attachments = std::move(content.attachments);
  if (const auto listed = dom::at(*message, {"metadata", "attachments"})) {
    simdjson::dom::array list;
    if (listed->get_array().get(list) == simdjson::SUCCESS) {
      for (const auto item : list) {
        if (auto name = dom::text_at(item, {"name"})) out.attachments.emplace_back(*name);
      }
    }
  }
  // This return comes before the model is recorded, so a skipped message adds nothing to
  // conversation.models.
  if (out.text.empty() && out.attachments.empty()) return std::nullopt;

  if (const auto model = dom::string_at(*message, {"metadata", "model_slug"})) {
    out.model = std::string(*model);
    if (std::find(conversation.models.begin(), conversation.models.end(), *out.model) == conversation.models.end()) {
      conversation.models.push_back(*out.model);
    }
  }
  out.id = std::string(dom::string_at(*message, {"id"}).value_or(""));
  out.role = role && !role->empty() ? std::string(*role) : "unknown";
  out.time = epoch(dom::number_at(*message, {"create_time"}));
  return out;
}

}  // namespace

std::optional<Conversation> chatgpt_conversation(element element) {
  auto id = dom::text_at(element, {"conversation_id"});
  // text_at treats an empty string as missing, so an empty `conversation_id` also falls back to
  // `id`.
  if (!id) id = dom::text_at(element, {"id"});
  if (!id) return std::nullopt;
  const auto mapping = dom::member(element, "mapping");
  simdjson::dom::object fields;
  if (!mapping || mapping->get_object().get(fields) != simdjson::SUCCESS) return std::nullopt;
  Nodes nodes;
  for (const auto field : fields) nodes.insert_or_assign(field.key, field.value);  // a repeated key: the last wins

  Conversation conversation;
  conversation.id = std::string(*id);
  conversation.title = std::string(dom::string_at(element, {"title"}).value_or(""));
  conversation.created = epoch(dom::number_at(element, {"create_time"}));
  if (const auto start = start_node(element, nodes)) {
    for (const auto key : branch(*start, nodes)) {
      const auto node = nodes.find(key);
      if (node == nodes.end()) continue;
      if (auto message = read_message(node->second, conversation)) conversation.messages.push_back(std::move(*message));
    }
  }
  // Without a usable start node the conversation is still returned, with no messages.
  return conversation;
}

}  // namespace velmora::chat_export
