#pragma once

#include <cstdio>
#include <expected>
#include <optional>
#include <string>

namespace velmora::mcp {

// Reads a stream line by line, each line checked to be UTF-8.
class LineReader {
 public:
  explicit LineReader(std::FILE* input) : input_(input) {}

  // The next line without its "\n" or "\r\n"; none at the end of the input; the
  // reason when the stream cannot be read or the line is not valid UTF-8.
  std::expected<std::optional<std::string>, std::string> next();

 private:
  std::FILE* input_;
};

}  // namespace velmora::mcp
