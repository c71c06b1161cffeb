/*
 * Writes text through stdio with explicit sizes, so a NUL byte does not cut it short; only emit
 * asks isatty whether to filter.
 */
#include "text/emit.hpp"

#include <unistd.h>

#include <string>

#include "text/printable.hpp"

namespace velmora {

void emit(std::FILE* stream, std::string_view text) {
  const std::string shown = ::isatty(::fileno(stream)) ? printable(text) : std::string(text);
  std::fwrite(shown.data(), 1, shown.size(), stream);
}

void emit_printable(std::FILE* stream, std::string_view text) {
  const std::string shown = printable(text);
  std::fwrite(shown.data(), 1, shown.size(), stream);
}

}  // namespace velmora
