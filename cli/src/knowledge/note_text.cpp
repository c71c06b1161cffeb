/*
 * Builds a note's text from the command's words or from standard input. Both routes meet at one
 * trim and one emptiness check, so a blank pipe and a blank argument give the same error.
 */
#include "knowledge/note_text.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/utf8.hpp"

namespace velmora::knowledge {
namespace {

Result<std::string> read_all(std::FILE* input) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, input);
    text.append(buffer, n);
    // A short count means end of input or a read error, which `ferror` tells apart after the loop;
    // a full 65536 bytes goes round again.
    if (n < sizeof buffer) break;
  }
  if (std::ferror(input)) return err(fmt::format("could not read stdin: {}", std::strerror(errno)));
  if (!utf8::valid(text)) return err("could not read stdin: stream did not contain valid UTF-8");
  return text;
}

}  // namespace

Result<std::string> note_text(const std::vector<std::string>& words, std::FILE* input) {
  std::string text;
  if (words.empty()) {
    // Refused before reading, since the command would otherwise sit waiting for typed input.
    if (::isatty(::fileno(input))) return err("a note needs text: pass it as arguments or pipe it on stdin");
    auto read = read_all(input);
    if (!read) return read;
    text = std::move(*read);
  } else if (words.size() == 1 && words[0] == "-") {
    auto read = read_all(input);
    if (!read) return read;
    text = std::move(*read);
  } else {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i > 0) text += ' ';
      text += words[i];
    }
  }
  const std::string_view trimmed = utf8::trim(text);
  if (trimmed.empty()) return err("the note is empty");
  // Copied out because the trimmed view points into the local `text`.
  return std::string(trimmed);
}

}  // namespace velmora::knowledge
