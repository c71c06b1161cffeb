#include "logs/sync/read_ahead.hpp"

#include <malloc.h>

#include <algorithm>
#include <utility>

#include "memory/heaps.hpp"

namespace velmora::logs {
namespace {

// A file without a stamp counts as empty: that is rare, and the window still bounds it.
std::uint64_t file_bytes(const ReadAhead::Pending& pending) { return pending.stamp ? pending.stamp->size : 0; }

// Reading a file this long leaves its worker's heap large, and each worker has a heap of its
// own: once the process holds more memory it does not use than half of what may be read
// ahead, the heaps' free memory goes back to the system rather than stay with them. Below
// that it stays: the next file reuses it, where handing it back would cost page faults again.
// (What the heaps are free to grow into but never touched is not counted: it takes no memory.)
constexpr std::uint64_t kTrimAfterBytes = 16ull << 20;
constexpr std::uint64_t kKeptFreeBytes = ReadAhead::kAheadBytes / 2;

bool heaps_hold_much_free() { return memory::resident_unused_bytes() > kKeptFreeBytes; }

std::uint64_t kept_bytes(std::uint64_t file) { return std::min(file, ReadAhead::kReadSessionBytes); }

}  // namespace

// The window is wide, so that workers go on past a long session that is still being read.
ReadAhead::ReadAhead(ReadFile read, std::size_t workers)
    : read_(std::move(read)), window_(workers > 1 ? 32 * workers : 0), pool_(workers) {}

bool ReadAhead::must_wait(std::uint64_t size) const {
  return !pending_.empty() && (pending_.size() >= window_ || charged_bytes_ + size > kAheadBytes);
}

void ReadAhead::add(ListedFile file, std::optional<FileStamp> stamp, std::string key, bool read_early) {
  Pending pending{std::move(file), stamp, std::move(key), std::nullopt};
  if (read_early) {
    const std::uint64_t size = file_bytes(pending);
    charged_bytes_ += size;
    pending.read = pool_.submit([this, listed = pending.file, size] {
      auto outcome = read(listed);
      if (size >= kTrimAfterBytes && heaps_hold_much_free()) malloc_trim(0);
      charged_bytes_ -= size - kept_bytes(size);
      return outcome;
    });
  }
  pending_.push_back(std::move(pending));
}

ReadAhead::Pending ReadAhead::next() {
  Pending first = std::move(pending_.front());
  pending_.pop_front();
  if (first.read) charged_bytes_ -= kept_bytes(file_bytes(first));
  return first;
}

}  // namespace velmora::logs
