#include "logs/sync/read_ahead.hpp"

#include <utility>

namespace velmora::logs {

// Two sessions per worker keep every worker busy while the main thread uploads one.
ReadAhead::ReadAhead(ReadFile read, std::size_t workers)
    : read_(std::move(read)), window_(workers > 1 ? 2 * workers : 0), pool_(workers) {}

bool ReadAhead::must_wait(std::uint64_t size) const {
  return !pending_.empty() && (pending_.size() >= window_ || reading_bytes_ + size > kReadingBytes);
}

void ReadAhead::add(ListedFile file, std::optional<FileStamp> stamp, std::string key, bool read_early) {
  Pending pending{std::move(file), stamp, std::move(key), std::nullopt};
  if (read_early) {
    // A file without a stamp counts as empty: that is rare, and the window still bounds it.
    const std::uint64_t size = stamp ? stamp->size : 0;
    reading_bytes_ += size;
    pending.read = pool_.submit([this, listed = pending.file, size] {
      auto outcome = read(listed);
      reading_bytes_ -= size;
      return outcome;
    });
  }
  pending_.push_back(std::move(pending));
}

ReadAhead::Pending ReadAhead::next() {
  Pending first = std::move(pending_.front());
  pending_.pop_front();
  return first;
}

}  // namespace velmora::logs
