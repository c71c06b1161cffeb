#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "error.hpp"

namespace velmora::knowledge {

// The text of `note`: the words joined by spaces, or standard input when there are no
// words (and it is not a terminal) or the one word "-"; trimmed, and never empty.
Result<std::string> note_text(const std::vector<std::string>& words, std::FILE* input = stdin);

}  // namespace velmora::knowledge
