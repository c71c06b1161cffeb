/*
 * Decides whether a conversation passes a selection, with the cheap tests first: exact id, then
 * creation day, and last the keyword search through title and message texts. A test that is not
 * set lets the conversation through.
 */
#include "chat_export/selection.hpp"

#include <algorithm>

#include "text/lower.hpp"
#include "text/utf8.hpp"

namespace velmora::chat_export {
namespace {

constexpr std::size_t kDayBytes = 10;

bool mentions(const Conversation& conversation, const std::vector<std::string>& keywords) {
  std::vector<std::string> wanted;
  // Lowered once here, as each text is compared with the whole list.
  for (const auto& k : keywords) wanted.push_back(utf8::lower(k));
  const auto holds_any = [&](std::string_view text) {
    const std::string lowered = utf8::lower(text);
    return std::any_of(wanted.begin(), wanted.end(), [&](const std::string& k) { return lowered.find(k) != lowered.npos; });
  };
  if (holds_any(conversation.title)) return true;
  return std::any_of(conversation.messages.begin(), conversation.messages.end(),
                     [&](const Message& m) { return holds_any(m.text); });
}

}  // namespace

std::optional<std::string_view> creation_day(const Conversation& conversation) {
  if (!conversation.created || conversation.created->size() < kDayBytes) return std::nullopt;
  const std::string_view created = *conversation.created;
  // Refuses a cut inside a character: "2024-03-0" followed by a two-byte letter has its boundary
  // at 9, not 10.
  if (utf8::floor_boundary(created, kDayBytes) != kDayBytes) return std::nullopt;
  return created.substr(0, kDayBytes);
}

bool Selection::keeps(const Conversation& conversation) const {
  if (!ids.empty() && std::find(ids.begin(), ids.end(), conversation.id) == ids.end()) return false;
  if (since || until) {
    const auto day = creation_day(conversation);
    // With a bound set, a conversation without a usable day is dropped.
    if (!day) return false;
    // Byte order is date order for YYYY-MM-DD: "2024-02-29" sorts before "2024-03-01".
    if (since && *day < *since) return false;
    if (until && *day > *until) return false;
  }
  return keywords.empty() || mentions(conversation, keywords);
}

}  // namespace velmora::chat_export
