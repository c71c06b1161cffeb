#pragma once

#include <string>
#include <string_view>

namespace velmora {

// `text` made safe to print on a terminal: each control character other than tab and
// newline (C0, DEL, C1) becomes U+FFFD, one for one, so the message keeps its length
// in characters; invalid UTF-8 is replaced as well.
std::string printable(std::string_view text);

}  // namespace velmora
