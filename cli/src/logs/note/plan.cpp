/*
 * Builds the plan of a session's note from its record: a slug, a title and a project, with the
 * outcome left pending. The project is formed first, and without one there is no plan. The title
 * then joins project, agent name, day and topic in that order and leaves out what is missing. The
 * slug comes from the agent and session id alone, so new turns in a session do not change it.
 */
#include "logs/note/plan.hpp"

#include <vector>

#include <fmt/format.h>

#include "logs/note/text.hpp"
#include "logs/record/build.hpp"
#include "logs/record/record.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::note {
namespace {

constexpr std::size_t kSlugBytes = 128;
constexpr std::size_t kTopicChars = 60;
constexpr std::size_t kTopicSpaceAfter = 30;

std::string_view display_name(std::string_view agent) {
  if (agent == kClaudeCodeAgent) return "Claude Code";
  if (agent == kCodexAgent) return "Codex";
  return agent;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Cuts an over-long topic at a word end where one lies far enough in, and marks the cut.
std::string shortened(std::string topic) {
  // Lengths here are counted in characters, not bytes, so a topic of exactly 60 passes unchanged.
  if (utf8::count_scalars(topic) <= kTopicChars) return topic;
  std::string cut(utf8::prefix_scalars(topic, kTopicChars));
  const auto space = cut.rfind(' ');
  // A space at byte 30 or earlier would throw away too much, so the cut then stays inside the
  // word: "A " and 70 letters keeps the first 60 characters.
  if (space != std::string::npos && space > kTopicSpaceAfter) cut.resize(space);
  while (!cut.empty() && std::string_view(" ,.:;-").find(cut.back()) != std::string_view::npos) cut.pop_back();
  return cut + "\u2026";
}

}  // namespace

std::string slug_of(std::string_view agent, std::string_view session_id) {
  const std::string raw = fmt::format("agent-log-{}-{}", agent, session_id);
  std::string slug;
  slug.reserve(raw.size());
  // Bad UTF-8 is replaced before the walk, which then steps by whole characters.
  const std::string decoded = utf8::valid(raw) ? raw : utf8::lossy(raw);
  for (std::size_t pos = 0; pos < decoded.size();) {
    char32_t c = utf8::next_scalar(decoded, pos);
    // Only ASCII letters are lowered; an accented letter becomes a hyphen, so "Résumé -- 9!" ends
    // up as "r-sum-9".
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      slug.push_back(static_cast<char>(c));
    } else if (!slug.ends_with('-')) {
      slug.push_back('-');
    }
  }
  // The slug is pure ASCII by now, so a byte cut cannot split a character. Hyphens are trimmed
  // after it because the cut can leave one at the end.
  if (slug.size() > kSlugBytes) slug.resize(kSlugBytes);
  while (slug.ends_with('-')) slug.pop_back();
  return slug;
}

std::optional<std::string> day_of(const std::optional<std::string>& started_at,
                                  const std::optional<std::string>& ended_at) {
  // A start time that is present but malformed gives no day; the end time is not tried then.
  const auto& when = started_at ? started_at : ended_at;
  if (!when) return std::nullopt;
  const std::string_view day = utf8::prefix_scalars(utf8::trim(*when), 10);
  // Ten characters in ten bytes means all are ASCII, which makes the byte indexing below valid. A
  // full-width digit takes three bytes and fails here.
  if (day.size() != 10) return std::nullopt;
  for (std::size_t i = 0; i < day.size(); ++i) {
    const bool ok = (i == 4 || i == 7) ? day[i] == '-' : is_ascii_digit(day[i]);
    if (!ok) return std::nullopt;
  }
  return std::string(day);
}

std::optional<std::string> topic_of(std::string_view user_text) {
  bool fenced = false;
  for (const std::string_view raw : lines(user_text)) {
    std::string_view line = utf8::trim(raw);
    if (line.starts_with("```")) {
      fenced = !fenced;
      continue;
    }
    if (fenced || line.empty() || line.starts_with('<') || line.starts_with('>')) continue;
    // Heading, bullet and emphasis marks go from the front only; a line such as "---" becomes
    // empty and the search moves on.
    while (!line.empty() && std::string_view(" #*-").find(line.front()) != std::string_view::npos) {
      line.remove_prefix(1);
    }
    line = utf8::trim(line);
    if (line.empty()) continue;
    return shortened(one_line(line));
  }
  return std::nullopt;
}

std::optional<Planned> plan(const SessionRecord& record) { return plan(record, note::redact); }

std::optional<Planned> plan(const SessionRecord& record, const Redact& redact) {
  auto project = project_of(record.repo, redact);
  if (!project) return std::nullopt;

  std::vector<std::string> parts;
  parts.push_back(one_line(*project));
  parts.emplace_back(display_name(record.agent));
  if (auto day = day_of(record.started_at, record.ended_at)) parts.push_back(std::move(*day));
  for (const auto& turn : record.turns) {
    if (turn.role != Role::User || is_blank(turn.text)) continue;
    if (auto topic = topic_of(turn.text)) parts.push_back(std::move(*topic));
    // The search ends at the first non-blank user turn even if it gave no topic.
    break;
  }
  std::string title;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!title.empty()) title += " \u00b7 ";
    title += part;
  }
  // The project can be moved here because the title was built from a copy.
  return Planned{slug_of(record.agent, record.session_id), std::move(title), std::move(*project), Pending{}};
}

}  // namespace velmora::logs::note
