#include "mcp/line_reader.hpp"

#include <cerrno>
#include <cstring>

#include "text/utf8.hpp"

namespace velmora::mcp {
namespace {

// Holds the stream's lock, so the byte reads below need no lock each.
class StreamLock {
 public:
  explicit StreamLock(std::FILE* stream) : stream_(stream) { ::flockfile(stream_); }
  ~StreamLock() { ::funlockfile(stream_); }
  StreamLock(const StreamLock&) = delete;
  StreamLock& operator=(const StreamLock&) = delete;

 private:
  std::FILE* stream_;
};

}  // namespace

std::expected<std::optional<Line>, std::string> LineReader::next() {
  Line line;
  bool any = false;
  int c = EOF;
  errno = 0;
  {
    const StreamLock lock(input_);
    while ((c = ::getc_unlocked(input_)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (line.too_long) continue;
      if (line.text.size() == max_) {
        line.too_long = true;
        line.text = std::string();  // gives the memory back while the rest streams past
        continue;
      }
      line.text.push_back(static_cast<char>(c));
    }
    if (c == EOF && std::ferror(input_)) return std::unexpected(std::string(std::strerror(errno)));
  }
  if (!any) return std::nullopt;
  if (c == '\n' && line.text.ends_with('\r')) line.text.pop_back();
  if (!utf8::valid(line.text)) return std::unexpected(std::string("the input is not valid UTF-8"));
  return line;
}

}  // namespace velmora::mcp
