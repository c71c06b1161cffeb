/*
 * Turns a conversation into Markdown parts and the relative paths that name them. render() builds
 * the header once, formats each message with section(), packs whole sections into parts of limited
 * size, and repeats the header at the top of each part. part_path() relies on the number and total
 * that render() set, since a single part gets a path without a suffix.
 */
#include "chat_export/render.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "api/encode.hpp"
#include "text/utf8.hpp"

namespace velmora::chat_export {
namespace {

constexpr int kParserVersion = 1;
constexpr std::string_view kTruncated = "\n\n[truncated]";
constexpr std::size_t kPartLineReserve = 32;  // room kept for "- part: n of m"

std::string header(ChatShape shape, const Conversation& conversation) {
  std::string text = fmt::format("# {}\n\n- source: {}\n- parser-version: {}\n- conversation: {}\n",
                                 utf8::trim(conversation.title), word(shape), kParserVersion, conversation.id);
  if (conversation.created) text += fmt::format("- created: {}\n", *conversation.created);
  if (!conversation.models.empty()) text += fmt::format("- models: {}\n", fmt::join(conversation.models, ", "));
  return text;
}

}  // namespace

std::string section(std::string_view conversation_id, const Message& message) {
  std::vector<std::string_view> labels{message.role};
  if (message.time) labels.push_back(*message.time);
  if (message.model) labels.push_back(*message.model);
  const std::string heading =
      fmt::format("## conversation:{}#{} ({})\n\n", conversation_id, message.id, fmt::join(labels, " · "));
  const std::string attachments =
      message.attachments.empty() ? std::string() : fmt::format("\nAttachments: {}\n", fmt::join(message.attachments, ", "));

  const std::size_t overhead = heading.size() + attachments.size() + kTruncated.size();
  // Sizes are unsigned, so a heading and attachments longer than the limit must give 0 here and
  // not wrap around; any text is then cut away and marked as truncated.
  const std::size_t budget = overhead >= kSectionBytes ? 0 : kSectionBytes - overhead;
  const bool truncated = message.text.size() > budget;
  // The cut moves back to a character boundary, so kept can be a little shorter than the budget.
  const std::string_view kept =
      truncated ? std::string_view(message.text).substr(0, utf8::floor_boundary(message.text, budget)) : message.text;

  std::string out;
  out.reserve(heading.size() + kept.size() + attachments.size() + kTruncated.size() + 2);
  out += heading;
  out += kept;
  out += '\n';
  out += attachments;
  if (truncated) out += kTruncated;
  out += '\n';
  return out;
}

std::vector<Part> render(ChatShape shape, const Conversation& conversation) {
  const std::string head = header(shape, conversation);
  const std::size_t budget = kPartBytes - kPartLineReserve > head.size() ? kPartBytes - kPartLineReserve - head.size() : 0;

  // Starting with one empty pack gives a conversation without messages a part that holds just the
  // header.
  std::vector<std::string> packs(1);
  for (const auto& message : conversation.messages) {
    std::string text = section(conversation.id, message);
    // A section is not split: with a budget of 100, sections of 60, 30 and 20 bytes make packs of
    // 90 and 20. The empty check lets an oversized section have a pack of its own without leaving
    // an empty one before it.
    if (!packs.back().empty() && packs.back().size() + text.size() > budget) packs.emplace_back();
    packs.back() += text;
  }

  // A second pass, because the total is known once the packing is done.
  std::vector<Part> parts;
  parts.reserve(packs.size());
  for (std::size_t i = 0; i < packs.size(); ++i) {
    Part part{head, i + 1, packs.size()};
    if (packs.size() >= 2) part.body += fmt::format("- part: {} of {}\n", part.number, part.total);
    part.body += '\n';
    part.body += packs[i];
    parts.push_back(std::move(part));
  }
  return parts;
}

// An id that is valid UTF-8 without slashes, backslashes or control characters stays readable;
// others, such as a/b, are encoded so that they remain a single path piece.
std::string path_piece(std::string_view id) {
  bool plain = !id.empty() && id != "." && id != ".." && utf8::valid(id);
  for (std::size_t pos = 0; plain && pos < id.size();) {
    const char32_t c = utf8::next_scalar(id, pos);
    plain = c != '/' && c != '\\' && c >= 0x20 && !(c >= 0x7F && c <= 0x9F);
  }
  if (plain) return std::string(id);
  std::string encoded = api::encode_segment(id);
  // Dots stay as they are in the encoding, but these two may not stand alone.
  if (encoded == "." || encoded == "..") encoded = encoded == "." ? "%2E" : "%2E%2E";
  return encoded;
}

std::string part_path(ChatShape shape, const Conversation& conversation, const Part& part) {
  const std::string id = path_piece(conversation.id);
  if (part.total < 2) return fmt::format("{}/{}", word(shape), id);
  return fmt::format("{}/{}/part-{}", word(shape), id, part.number);
}

}  // namespace velmora::chat_export
