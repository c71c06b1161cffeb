/*
 * Turns the kept conversations into redacted upload sources and describes the result. plan_chat
 * sorts, renders and redacts them into a ChatPlan, which holds the texts beside their counts.
 * chat_preview formats that plan for the terminal, and `report` turns it into JSON with the
 * outcome added. The export path and scope word are not set by plan_chat, so the caller fills them
 * in before using either.
 */
#include "import/chat_plan.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>
#include <velmora_redact/redact.hpp>

#include "chat_export/render.hpp"
#include "chat_export/selection.hpp"
#include "fs/path_text.hpp"
#include "import/size_text.hpp"
#include "text/printable.hpp"

namespace velmora::import {

using chat_export::Conversation;

std::size_t ChatPlan::redacted() const {
  std::size_t total = 0;
  for (const auto& [kind, count] : redaction) total += count;
  return total;
}

nlohmann::json ChatPlan::report(const Outcome& outcome) const {
  // Made an object from the start, so that a plan without findings reports {} and not null.
  nlohmann::json redaction_counts = nlohmann::json::object();
  for (const auto& [kind, count] : redaction) redaction_counts[kind] = count;
  nlohmann::json value = {
      {"conversations", conversations.size()},
      {"export", fs::path_text(export_path)},
      {"files", sources.size()},
      {"redacted", redacted()},
      {"redaction", std::move(redaction_counts)},
      {"scope", scope_word},
      {"source", chat_export::word(shape)},
  };
  put_outcome(value, outcome);
  return value;
}

void sort_conversations(std::vector<Conversation>& conversations) {
  // Each test decides only where the two differ, which gives std::stable_sort the strict ordering
  // it needs. Conversations equal in date and id keep the order they came in.
  std::stable_sort(conversations.begin(), conversations.end(), [](const Conversation& a, const Conversation& b) {
    if (a.created.has_value() != b.created.has_value()) return !a.created.has_value();
    if (a.created && *a.created != *b.created) return *a.created < *b.created;
    return a.id < b.id;
  });
}

Result<ChatPlan> plan_chat(std::vector<Conversation> kept, chat_export::ChatShape shape) {
  ChatPlan plan;
  plan.shape = shape;
  sort_conversations(kept);
  for (auto& conversation : kept) {
    for (auto& part : chat_export::render(shape, conversation)) {
      auto redacted = velmora_redact::redact(part.body, false);
      // One body that cannot be redacted fails the whole plan, so no unredacted body ends up among
      // the sources.
      if (!redacted) {
        return err(fmt::format("could not redact the body of {}: {}", conversation.id, redacted.error().message()));
      }
      // Adds one per finding, so the total over all kinds equals the sum of the counts stored with
      // the sources.
      for (const auto& finding : redacted->findings) ++plan.redaction[std::string(finding.kind.name())];
      plan.sources.push_back({chat_export::part_path(shape, conversation, part), std::move(redacted->text),
                              redacted->findings.size()});
    }
    const auto day = chat_export::creation_day(conversation);
    // The title is moved out only here, after the last call that takes the conversation, and the
    // messages are counted before they are dropped below.
    plan.conversations.push_back(
        {std::move(conversation.title), day ? std::string(*day) : "undated", conversation.messages.size()});
    conversation.messages = {};
  }
  return plan;
}

std::string chat_preview(const ChatPlan& plan, std::string_view target) {
  std::size_t messages = 0;
  for (const auto& c : plan.conversations) messages += c.messages;
  // Adds up the redacted bodies, so the size shown can differ from that of the export.
  std::uint64_t bytes = 0;
  for (const auto& s : plan.sources) bytes += s.body.size();

  std::string text = fmt::format("Import preview for {} export {}:\n", chat_export::word(plan.shape),
                                 printable(fs::path_text(plan.export_path)));
  text += fmt::format("  {} conversation(s), {} message(s), {} in {} part(s)\n", plan.conversations.size(), messages,
                      size_text(bytes), plan.sources.size());
  // Titles come from the export: shown, but never as terminal control codes.
  for (const auto& c : plan.conversations) {
    text += fmt::format("    {}  {} ({} message(s))\n", c.day, printable(c.title), c.messages);
  }
  if (!plan.redaction.empty()) {
    std::vector<std::string> kinds;
    for (const auto& [kind, count] : plan.redaction) kinds.push_back(fmt::format("{}: {}", kind, count));
    text += fmt::format("  redaction: {} will be redacted before upload\n", fmt::join(kinds, ", "));
  }
  text += fmt::format("  target: {}\n", target);
  return text;
}

}  // namespace velmora::import
