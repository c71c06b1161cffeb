#pragma once

#include <cstddef>
#include <cstdio>
#include <expected>
#include <optional>
#include <string>

namespace velmora::mcp {

// The longest request line kept; a longer one is passed over without being kept.
inline constexpr std::size_t kMaxLineBytes = 16 * 1024 * 1024;

struct Line {
  std::string text;       // without its "\n" or "\r\n"
  bool too_long = false;  // longer than the cap: read to its end, `text` empty
};

// Reads a stream line by line, each line checked to be UTF-8.
class LineReader {
 public:
  explicit LineReader(std::FILE* input, std::size_t max_bytes = kMaxLineBytes) : input_(input), max_(max_bytes) {}

  // The next line; none at the end of the input; the reason when the stream cannot be
  // read or a kept line is not valid UTF-8.
  std::expected<std::optional<Line>, std::string> next();

 private:
  std::FILE* input_;
  std::size_t max_;
};

}  // namespace velmora::mcp
