#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/layout.hpp"

namespace velmora::logs {
struct Turn;
}

// The Markdown blocks of a note's conversation.
namespace velmora::logs::note {

// Byte budgets of one rendering; a tool output budget of 0 leaves outputs out.
struct Limits {
  std::uint64_t message = 0;
  std::uint64_t tool_input = 0;
  std::uint64_t tool_output = 0;
};

// The block of one turn; empty when the turn shows nothing.
std::string turn_block(const Turn& turn, const Limits& limits);

// A user or assistant message: trimmed, clipped, an unclosed fence closed.
std::string message(std::string_view text, std::uint64_t budget);

// A fenced code block whose inner fence lines are defused with a zero-width space.
std::string fenced(std::string_view language, std::string_view text);

using velmora::grouped;

// "$0.5000".
std::string dollars(double cost);

}  // namespace velmora::logs::note
