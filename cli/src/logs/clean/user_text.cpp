#include "logs/clean/user_text.hpp"

#include <array>

#include "logs/clean/tags.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::clean {
namespace {

// Blocks that hold what the agent program, not the person, put into the message.
constexpr std::array<std::string_view, 19> kInjectedTags = {
    "system-reminder",       "local-command-stdout",    "local-command-stderr",    "local-command-caveat",
    "command-message",       "bash-stdout",             "bash-stderr",             "task-notification",
    "user-prompt-submit-hook", "permissions instructions", "environment_context",   "user_instructions",
    "developer_instructions", "collaboration_mode",     "skills_instructions",     "recommended_plugins",
    "personality_spec",      "INSTRUCTIONS",            "turn_aborted"};

// Whether "<" and the tag's name occur together, as they do in each of its blocks: the
// search stops only at "<", which is rare next to the letters the names begin with.
bool opens_tag(std::string_view text, std::string_view tag) {
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (text.substr(at + 1).starts_with(tag)) return true;
  }
  return false;
}

UserText event(std::string_view notice) { return {UserText::Kind::Event, std::string(notice)}; }

constexpr std::string_view kInstructionHeader = "# AGENTS.md instructions";

std::string without_instruction_headers(std::string_view text) {
  // Only a text that names the header needs its lines looked at.
  if (text.find(kInstructionHeader) == std::string_view::npos) return std::string(text);
  std::string out;
  bool first = true;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t newline = text.find('\n', pos);
    if (newline == std::string_view::npos) newline = text.size();
    const std::string_view line = text.substr(pos, newline - pos);
    if (!utf8::trim_start(line).starts_with(kInstructionHeader)) {
      if (!first) out.push_back('\n');
      first = false;
      out.append(line);
    }
    pos = newline + 1;
  }
  return out;
}

}  // namespace

UserText user_text(std::string_view raw) {
  const std::string_view trimmed = utf8::trim(raw);
  if (trimmed.empty()) return {};
  if (trimmed.starts_with("<turn_aborted>")) return event(kTurnInterrupted);
  constexpr std::string_view kInterrupted = "[Request interrupted by user";
  if (trimmed.starts_with(kInterrupted)) {
    return event(trimmed.substr(kInterrupted.size(), 13) == " for tool use" ? kToolInterrupted : kTurnInterrupted);
  }
  if (trimmed.starts_with("This session is being continued from a previous conversation")) return event(kCompacted);

  std::string text(trimmed);
  if (const auto name = inner(text, "command-name")) {
    std::string line(utf8::trim(*name));
    if (const auto args = inner(text, "command-args")) {
      const std::string_view trimmed_args = utf8::trim(*args);
      if (!trimmed_args.empty()) {
        line.push_back(' ');
        line.append(trimmed_args);
      }
    }
    text = line + "\n" + drop_block(drop_block(text, "command-name"), "command-args");
  }
  if (const auto input = inner(text, "bash-input")) {
    text = "! " + std::string(utf8::trim(*input)) + "\n" + drop_block(text, "bash-input");
  }
  for (const std::string_view tag : kInjectedTags) {
    // Most texts hold none of the tags, and are spared a copy each.
    if (opens_tag(text, tag)) text = drop_block(text, tag);
  }

  const std::string kept = without_instruction_headers(utf8::trim(text));
  const std::string_view cleaned = utf8::trim(kept);
  if (cleaned.empty()) return {};
  return {UserText::Kind::Text, std::string(cleaned)};
}

}  // namespace velmora::logs::clean
