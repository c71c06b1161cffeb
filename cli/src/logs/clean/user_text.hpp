#pragma once

#include <string>
#include <string_view>

// What is left of a user message once the text agent programs inject is taken out.
namespace velmora::logs::clean {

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
