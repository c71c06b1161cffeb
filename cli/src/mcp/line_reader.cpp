#include "mcp/line_reader.hpp"

#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "text/utf8.hpp"

namespace velmora::mcp {

std::expected<std::optional<std::string>, std::string> LineReader::next() {
  char* buffer = nullptr;
  std::size_t capacity = 0;
  errno = 0;
  const ssize_t length = ::getline(&buffer, &capacity, input_);
  const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
  if (length < 0) {
    if (std::ferror(input_)) return std::unexpected(std::string(std::strerror(errno)));
    return std::nullopt;
  }
  std::string line(buffer, static_cast<std::size_t>(length));
  if (line.ends_with('\n')) {
    line.pop_back();
    if (line.ends_with('\r')) line.pop_back();
  }
  if (!utf8::valid(line)) return std::unexpected(std::string("the input is not valid UTF-8"));
  return line;
}

}  // namespace velmora::mcp
