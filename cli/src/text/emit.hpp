#pragma once

#include <cstdio>
#include <string_view>

namespace velmora {

// Writes `text` to `stream`; on a terminal with control codes neutralised (`printable`),
// since it may carry a server's text. Piped output stays exact.
void emit(std::FILE* stream, std::string_view text);

}  // namespace velmora
