#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "logs/note/redaction.hpp"

namespace velmora::logs {
struct SessionRecord;
}

// The Markdown note that each uploaded session of a repository gets in the brain.
namespace velmora::logs::note {

// Planned, not attempted in this run.
struct Pending {
  friend bool operator==(const Pending&, const Pending&) = default;
};
// The service stored a new or changed note.
struct Written {
  std::string id;
  std::string url;
  friend bool operator==(const Written&, const Written&) = default;
};
// The service already had this note with the same content.
struct Unchanged {
  std::string id;
  std::string url;
  friend bool operator==(const Unchanged&, const Unchanged&) = default;
};
// The body could not be made or the request failed.
struct Failed {
  std::string error;
  friend bool operator==(const Failed&, const Failed&) = default;
};

using NoteOutcome = std::variant<Pending, Written, Unchanged, Failed>;

// The note of one session, keyed by a slug that stays the same on every sync.
struct Planned {
  std::string slug;
  std::string title;
  std::string project;
  NoteOutcome outcome = Pending{};

  friend bool operator==(const Planned&, const Planned&) = default;
};

// The note plan of a finished record; none when the record has no project.
std::optional<Planned> plan(const SessionRecord& record);
std::optional<Planned> plan(const SessionRecord& record, const Redact& redact);

// Pieces of the plan, exposed for their tests.
std::string slug_of(std::string_view agent, std::string_view session_id);
std::optional<std::string> topic_of(std::string_view user_text);
std::optional<std::string> day_of(const std::optional<std::string>& started_at,
                                  const std::optional<std::string>& ended_at);

}  // namespace velmora::logs::note
