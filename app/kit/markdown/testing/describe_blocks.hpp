#pragma once

#include "kit/markdown/markdown.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace velmora::kit::markdown {

// One line a block ("heading 2: Title", "code [json]: …"), line breaks shown as "\n":
// readable failures and the golden lists of fixture pages.
std::string describe(const MarkdownBlock& block);
std::string describe(const std::vector<MarkdownBlock>& blocks);

inline void PrintTo(const MarkdownBlock& block, std::ostream* out) { *out << describe(block); }

}  // namespace velmora::kit::markdown
