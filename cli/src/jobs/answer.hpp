#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "jobs/outcome.hpp"

// Reading an agent's answer and token counts out of what it printed.
namespace velmora::jobs {

struct Answer {
  std::string text;
  std::uint64_t prompt_tokens = 0;
  std::uint64_t completion_tokens = 0;
};

// What the output says: an answer, no answer, or a failure the agent reported itself.
struct Reading {
  std::optional<Answer> answer;
  std::optional<JobOutcome> failure;
};

// Codex's JSON event lines and the text of its last-message file (when it could be read).
Reading read_codex(std::string_view output, const std::optional<std::string>& last_message);

// Claude Code's one JSON result object.
Reading read_claude(std::string_view output);

}  // namespace velmora::jobs
