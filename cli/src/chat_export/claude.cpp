/*
 * Turns one conversation of the Claude export shape into a Conversation. claude_branch first
 * chooses which messages belong to the thread and puts them in order; read_message then converts
 * each, taking text from message_text and attachments from file_names, and drops those without a
 * uuid or content. The elements and views refer to the parsed document, so it must stay alive
 * during the call; the result holds its own strings.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "chat_export/shapes.hpp"

namespace velmora::chat_export {
namespace {

using dom::element;

// The messages to read: all in array order without parent links, else the branch that
// ends in the latest unanswered message, oldest first.
std::vector<element> claude_branch(simdjson::dom::array messages) {
  std::vector<element> all(messages.begin(), messages.end());
  std::set<std::string_view> parents;
  for (const auto m : all) {
    if (auto parent = dom::text_at(m, {"parent_message_uuid"})) parents.insert(*parent);
  }
  if (parents.empty()) return all;

  std::map<std::string_view, element> by_uuid;
  std::optional<element> leaf;
  std::string_view leaf_time;
  for (const auto m : all) {
    const auto uuid = dom::text_at(m, {"uuid"});
    if (!uuid) continue;
    by_uuid.insert_or_assign(*uuid, m);  // a repeated uuid: the later message wins
    // A message named as a parent has an answer and can't be the leaf; it is indexed first because
    // the walk back needs it.
    if (parents.contains(*uuid)) continue;
    // Times compare as text, which follows time order when they share one fixed format; a missing
    // time sorts first.
    const std::string_view time = dom::string_at(m, {"created_at"}).value_or("");
    if (!leaf || time >= leaf_time) {  // on equal times the later message wins
      leaf = m;
      leaf_time = time;
    }
  }
  // No leaf is found when no message has a uuid or every uuid is some message's parent, as in a
  // loop.
  if (!leaf) return all;

  std::vector<element> branch;
  std::set<std::string_view> visited;
  // visited stops a loop of parents, and a parent uuid that no message has ends the walk at the
  // oldest message found.
  for (std::optional<std::string_view> uuid = dom::text_at(*leaf, {"uuid"}); uuid && visited.insert(*uuid).second;) {
    const auto found = by_uuid.find(*uuid);
    if (found == by_uuid.end()) break;
    branch.push_back(found->second);
    uuid = dom::text_at(found->second, {"parent_message_uuid"});
  }
  std::reverse(branch.begin(), branch.end());
  return branch;
}

std::string message_text(element message) {
  std::vector<std::string_view> pieces;
  simdjson::dom::array content;
  if (const auto items = dom::member(message, "content"); items && items->get_array().get(content) == simdjson::SUCCESS) {
    for (const auto item : content) {
      if (dom::string_at(item, {"type"}) != "text") continue;
      if (auto text = dom::text_at(item, {"text"})) pieces.push_back(*text);
    }
  }
  std::string text = fmt::format("{}", fmt::join(pieces, "\n"));
  // The message's own `text` is a fallback for when the content items give nothing, so the two are
  // never joined.
  if (text.empty()) text = std::string(dom::string_at(message, {"text"}).value_or(""));
  return text;
}

std::vector<std::string> file_names(element message) {
  std::vector<std::string> names;
  for (const std::string_view list_key : {"attachments", "files"}) {
    simdjson::dom::array list;
    const auto listed = dom::member(message, list_key);
    if (!listed || listed->get_array().get(list) != simdjson::SUCCESS) continue;
    for (const auto item : list) {
      const auto name = dom::text_at(item, {"file_name"});
      // The check covers both lists, so a file named in `attachments` and `files` appears once.
      if (name && std::find(names.begin(), names.end(), *name) == names.end()) names.emplace_back(*name);
    }
  }
  return names;
}

std::optional<Message> read_message(element message) {
  const auto uuid = dom::text_at(message, {"uuid"});
  if (!uuid) return std::nullopt;
  Message out;
  out.id = std::string(*uuid);
  out.text = message_text(message);
  out.attachments = file_names(message);
  if (out.text.empty() && out.attachments.empty()) return std::nullopt;
  const auto sender = dom::text_at(message, {"sender"});
  // Only `human` is renamed, to `user`; other senders pass through unchanged.
  out.role = !sender ? "unknown" : *sender == "human" ? "user" : std::string(*sender);
  if (auto time = dom::text_at(message, {"created_at"})) out.time = std::string(*time);
  return out;
}

}  // namespace

std::optional<Conversation> claude_conversation(element element) {
  const auto uuid = dom::text_at(element, {"uuid"});
  const auto listed = dom::member(element, "chat_messages");
  simdjson::dom::array messages;
  if (!uuid || !listed || listed->get_array().get(messages) != simdjson::SUCCESS) return std::nullopt;

  Conversation conversation;
  conversation.id = std::string(*uuid);
  conversation.title = std::string(dom::string_at(element, {"name"}).value_or(""));
  if (auto created = dom::text_at(element, {"created_at"})) conversation.created = std::string(*created);
  for (const auto message : claude_branch(messages)) {
    if (auto read = read_message(message)) conversation.messages.push_back(std::move(*read));
  }
  return conversation;
}

}  // namespace velmora::chat_export
