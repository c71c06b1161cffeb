/*
 * Reads regular files and in-memory texts and hands out their lines. File owns the descriptor and
 * Buffer the memory that lines are parsed from, with room for the parser to read past the end.
 * read_lines slides one window over the file, so memory grows with the longest line and not with
 * the file. split_lines gives a sink the same view of a text, and the other two readers collect
 * small pieces into strings.
 */
#include "logs/jsonl/lines.hpp"

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <simdjson.h>

namespace velmora::logs::jsonl {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr std::size_t kFirstLineChunk = 8192;

std::string system_message(int error) { return std::generic_category().message(error); }

class File {
 public:
  // Opens regular files only; a path swapped for a FIFO between the checks cannot block us.
  static std::expected<File, std::string> open(const std::filesystem::path& path) {
    struct stat info {};
    // Checked before opening, because merely opening a FIFO or device can have effects.
    if (::stat(path.c_str(), &info) != 0) return std::unexpected(system_message(errno));
    if (S_ISDIR(info.st_mode)) return std::unexpected(system_message(EISDIR));
    if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
    // O_NONBLOCK lets the open of a FIFO return at once; it does not change how regular files are
    // read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::unexpected(system_message(errno));
    File file(fd);
    // Asks the open descriptor, not the path, so the answer is about the file that will be read.
    // `file` already owns the descriptor and closes it on this return.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
    return file;
  }
  // The source is left with -1, so the descriptor is closed once, by the last owner.
  File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  File& operator=(File&&) = delete;
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Bytes read, 0 at the end, -1 on failure.
  ssize_t read(char* into, std::size_t size) {
    for (;;) {
      const ssize_t n = ::read(fd_, into, size);
      // A read interrupted by a signal is tried again, not reported as a failure.
      if (n >= 0 || errno != EINTR) return n;
    }
  }

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_;
};

std::string_view without_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A growable window over the input with parser padding after its usable bytes.
class Buffer {
 public:
  explicit Buffer(std::size_t capacity) { grow_to(capacity); }
  char* data() { return data_.get(); }
  std::size_t capacity() const { return capacity_; }
  void grow_to(std::size_t capacity) {
    // The padding comes on top of the capacity, so all capacity() bytes can be filled and still be
    // followed by readable memory.
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity + simdjson::SIMDJSON_PADDING);
    // Copies the whole old capacity, so the new one must not be smaller. Pointers taken from
    // data() earlier are dangling afterwards.
    if (data_) std::memcpy(bigger.get(), data_.get(), capacity_);
    data_ = std::move(bigger);
    capacity_ = capacity;
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
};

}  // namespace

bool read_lines(const std::filesystem::path& path, LineSink& sink) {
  std::expected<File, std::string> file = File::open(path);
  if (!file) return false;
  Buffer buffer(kChunk);
  std::size_t begin = 0;  // first byte of the pending line
  std::size_t end = 0;    // end of the bytes read
  std::size_t scan = 0;   // where the search for the next "\n" resumes
  for (;;) {
    // Fetched again each round because growing the buffer moves it.
    char* data = buffer.data();
    while (const void* found = std::memchr(data + scan, '\n', end - scan)) {
      const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - data);
      const std::string_view line(data + begin, newline - begin);
      // Checking line by line is as strict as checking the whole file, since a "\n" byte cannot be
      // part of a multi-byte UTF-8 character.
      if (!simdjson::validate_utf8(line.data(), line.size())) return false;
      sink.line(without_cr(line));
      begin = scan = newline + 1;
    }
    // The rest holds no "\n", so the next search starts at the new bytes. With "ab\ncd" read,
    // begin is 3 and end 5; after the move below, begin is 0 and both scan and end are 2.
    scan = end;
    // Keep the partial line at the front, growing the window when one line fills it.
    if (begin > 0) {
      std::memmove(data, data + begin, end - begin);
      end -= begin;
      scan -= begin;
      begin = 0;
    }
    // Without room the read would ask for 0 bytes and get 0 back, which would pass for the end of
    // the file and cut the line short.
    if (end == buffer.capacity()) buffer.grow_to(buffer.capacity() * 2);
    const ssize_t n = file->read(buffer.data() + end, buffer.capacity() - end);
    if (n < 0) return false;
    if (n == 0) break;
    end += static_cast<std::size_t>(n);
  }
  // A last line without "\n" still counts; after a final "\n" begin equals end and nothing more is
  // sent.
  if (begin < end) {
    const std::string_view line(buffer.data() + begin, end - begin);
    if (!simdjson::validate_utf8(line.data(), line.size())) return false;
    sink.line(without_cr(line));
  }
  return true;
}

std::vector<std::string_view> text_lines(std::string_view text) {
  // The views point into `text`, which must outlive them. "a\n\nb" gives "a", "" and "b".
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t newline = text.find('\n', pos);
    if (newline == std::string_view::npos) newline = text.size();
    lines.push_back(without_cr(text.substr(pos, newline - pos)));
    pos = newline + 1;
  }
  return lines;
}

void split_lines(std::string_view text, LineSink& sink) {
  // Lines are copied into a padded scratch buffer so that sinks may parse them in place.
  Buffer scratch(kFirstLineChunk);
  for (const std::string_view line : text_lines(text)) {
    if (line.size() > scratch.capacity()) scratch.grow_to(line.size());
    std::memcpy(scratch.data(), line.data(), line.size());
    // The next line overwrites the same buffer, so a sink must copy what it wants to keep.
    sink.line(std::string_view(scratch.data(), line.size()));
  }
}

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  std::expected<File, std::string> file = File::open(path);
  if (!file) return std::unexpected(std::move(file.error()));
  std::string content;
  char chunk[kFirstLineChunk];
  for (;;) {
    const ssize_t n = file->read(chunk, sizeof chunk);
    if (n < 0) return std::unexpected(system_message(errno));
    if (n == 0) return content;
    content.append(chunk, static_cast<std::size_t>(n));
  }
}

std::optional<std::string> read_first_line(const std::filesystem::path& path) {
  std::expected<File, std::string> file = File::open(path);
  if (!file) return std::nullopt;
  std::string line;
  char chunk[kFirstLineChunk];
  for (;;) {
    const ssize_t n = file->read(chunk, sizeof chunk);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    const std::string_view got(chunk, static_cast<std::size_t>(n));
    const std::size_t newline = got.find('\n');
    if (newline != std::string_view::npos) {
      // The line break stays, and so does a "\r" before it. A file without a break gives its whole
      // content, and an empty file an empty string, not nullopt.
      line.append(got.substr(0, newline + 1));
      break;
    }
    line.append(got);
  }
  // Checked only once the line is whole, since a chunk may end in the middle of a character.
  if (!simdjson::validate_utf8(line.data(), line.size())) return std::nullopt;
  return line;
}

}  // namespace velmora::logs::jsonl
