#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "logs/record/record.hpp"

namespace velmora::logs {

// Redacts a tool input kept as compact JSON text as if its strings were plain text: a line
// break or tab inside a string is an escape there, which detectors anchored at line starts
// would not see, and each string value counts as a text of its own. Markers replace whole
// escapes. Returns the number of findings, or the redaction error's message.
std::expected<std::uint64_t, std::string> redact_json_input(std::string& text);

// The same for every JSON tool input of the turns, subagents' turns included.
std::expected<std::uint64_t, std::string> redact_json_inputs(std::vector<Turn>& turns);

}  // namespace velmora::logs
