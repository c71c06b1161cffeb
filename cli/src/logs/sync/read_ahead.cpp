#include "logs/sync/read_ahead.hpp"

#include <malloc.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <variant>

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

// What a read session holds until it is handled: one that goes up keeps its capped record and
// its body; one that does not, only what its report row shows (small, and the window bounds
// how many wait).
std::uint64_t held_bytes(const ReadAhead::Read& read, std::uint64_t file) {
  const auto* prepared = read ? std::get_if<std::unique_ptr<Prepared>>(&*read) : nullptr;
  if (prepared == nullptr || (!(*prepared)->body && (*prepared)->record.turns.empty())) return 0;
  return std::min(file, ReadAhead::kReadSessionBytes);
}

}  // namespace

// The charge of one file read early. Its read and its taking may come in either order, on
// different threads; whichever comes second lets the charge go.
class ReadAhead::Charge {
 public:
  Charge(std::atomic<std::uint64_t>& charged, std::uint64_t size) : charged_(charged), size_(size) {
    charged_ += size;
  }

  void read_ended(std::uint64_t held) {
    std::lock_guard lock(mutex_);
    read_ = true;
    held_ = held;
    charged_ -= taken_ ? size_ : size_ - held;
  }

  void taken() {
    std::lock_guard lock(mutex_);
    taken_ = true;
    if (read_) charged_ -= held_;
  }

 private:
  std::atomic<std::uint64_t>& charged_;
  const std::uint64_t size_;
  std::mutex mutex_;
  bool read_ = false;
  bool taken_ = false;
  std::uint64_t held_ = 0;
};

// The window is wide, so that workers go on past a long session that is still being read.
ReadAhead::ReadAhead(ReadFile read, std::size_t workers)
    : read_(std::move(read)), window_(workers > 1 ? 32 * workers : 0), pool_(workers) {}

bool ReadAhead::must_wait(std::uint64_t size) const {
  return !pending_.empty() && (pending_.size() >= window_ || charged_bytes_ + size > kAheadBytes);
}

void ReadAhead::add(ListedFile file, std::optional<FileStamp> stamp, std::string key, bool read_early) {
  Pending pending{std::move(file), stamp, std::move(key), std::nullopt, nullptr};
  if (read_early) {
    const std::uint64_t size = file_bytes(pending);
    pending.charge = std::make_shared<Charge>(charged_bytes_, size);
    pending.read = pool_.submit([this, listed = pending.file, size, charge = pending.charge] {
      auto outcome = read(listed);
      if (size >= kTrimAfterBytes && heaps_hold_much_free()) malloc_trim(0);
      charge->read_ended(held_bytes(outcome, size));
      return outcome;
    });
  }
  pending_.push_back(std::move(pending));
}

ReadAhead::Pending ReadAhead::next() {
  Pending first = std::move(pending_.front());
  pending_.pop_front();
  if (first.charge) first.charge->taken();
  return first;
}

}  // namespace velmora::logs
