#pragma once

#include <cstdio>
#include <string_view>

namespace velmora {

// Writes `text` to `stream`; on a terminal with control codes neutralised (`printable`),
// since it may carry a server's text. Piped output stays exact.
void emit(std::FILE* stream, std::string_view text);

// Writes `text` with control codes neutralised wherever it goes: for lists and reports
// made of a server's texts, which a pager or a later `cat` would replay on a terminal.
void emit_printable(std::FILE* stream, std::string_view text);

}  // namespace velmora
