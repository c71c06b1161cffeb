#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Line-by-line reading of JSON Lines transcripts, without holding the whole file.
namespace velmora::logs::jsonl {

// Why reading a transcript gave no record: the file could not be read whole as UTF-8
// text, or it was read but holds no session.
enum class ReadFailure { Unreadable, NotSession };

// Receives lines in order, without their "\n" and one trailing "\r". A view lives only
// during the call, and the bytes after it are readable padding, so a JSON parser that
// reads a little past the end may parse it in place.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void line(std::string_view line) = 0;
};

// Streams the lines of the file to `sink`. False when the path is not a regular file
// (a FIFO or device is never opened for reading), cannot be read, or holds bytes that are
// not UTF-8 anywhere; the sink may have seen lines before that was found out.
bool read_lines(const std::filesystem::path& path, LineSink& sink);

// The lines of a text: split at "\n", one trailing "\r" dropped from each; a final line
// break does not start another line, and an empty text has none.
std::vector<std::string_view> text_lines(std::string_view text);

// The same over a text already in memory, taken to be UTF-8.
void split_lines(std::string_view text, LineSink& sink);

// The whole content of a small regular file, or the reason it could not be read.
std::expected<std::string, std::string> read_file(const std::filesystem::path& path);

// The file's first line up to and including its first line break, when the path is a
// regular file that can be read and that line is UTF-8.
std::optional<std::string> read_first_line(const std::filesystem::path& path);

}  // namespace velmora::logs::jsonl
