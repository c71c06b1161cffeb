#pragma once

#include <string>
#include <string_view>

// What is left of a user message once the text agent programs inject is taken out.
namespace velmora::logs::clean {

// The fixed notices that stand for markers in user messages.
inline constexpr std::string_view kTurnInterrupted = "Turn interrupted by the user";
inline constexpr std::string_view kToolInterrupted = "Interrupted by the user during a tool call";
inline constexpr std::string_view kCompacted = "Context compacted: the session continued from a summary";

struct UserText {
  enum class Kind { Text, Event, Empty };
  Kind kind = Kind::Empty;
  // The cleaned text, or the fixed notice of an event.
  std::string text;

  friend bool operator==(const UserText&, const UserText&) = default;
};

// Cleans a user message: interruption and compaction markers become notices, command
// echoes become the command line, injected blocks and instruction headers go.
UserText user_text(std::string_view text);

}  // namespace velmora::logs::clean
