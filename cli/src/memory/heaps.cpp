#include "memory/heaps.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace velmora::memory {
namespace {

constexpr int kMmapThresholdBytes = 32 << 20;  // the most the allocator takes
constexpr int kTopPadBytes = 64 << 20;         // as large as a thread's heap gets
constexpr std::uintptr_t kHugePageBytes = 2 << 20;
constexpr int kCollapse = 25;  // MADV_COLLAPSE (Linux 6.1); older kernels refuse it

// The address range of one line of /proc/self/maps ("start-end perms …", hexadecimal).
bool parse_range(std::string_view line, std::uintptr_t& start, std::uintptr_t& end) {
  const char* first = line.data();
  const char* last = line.data() + line.size();
  const auto [dash, ec] = std::from_chars(first, last, start, 16);
  if (ec != std::errc() || dash == last || *dash != '-') return false;
  return std::from_chars(dash + 1, last, end, 16).ec == std::errc();
}

}  // namespace

void tune_heaps() {
  // Large blocks come from the heaps and are reused there, rather than each being a mapping
  // of its own that is faulted in anew and unmapped after (an unmap flushes the TLB of every
  // core the process runs on).
  mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
  // A thread's heap is made writable whole when it is made, not grown a few pages at a time:
  // each growth is an mprotect, which takes the address-space lock for writing and holds up
  // the page faults of every other thread. Room never touched takes no memory. The heaps also
  // keep this much of what is freed at their top, where the next large record reuses it.
  mallopt(M_TOP_PAD, kTopPadBytes);
}

void use_huge_pages_for_this_threads_heap() {
  void* probe = std::malloc(1);
  const auto at = reinterpret_cast<std::uintptr_t>(probe);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    if (parse_range(line, start, end) && start <= at && at < end) {
      madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
      // The heap's first pages were touched when it was made, so the huge page around them
      // would stay small pages: gather it into one now.
      const std::uintptr_t first = at & ~(kHugePageBytes - 1);
      if (first >= start && first + kHugePageBytes <= end) {
        madvise(reinterpret_cast<void*>(first), kHugePageBytes, kCollapse);
      }
      break;
    }
  }
  std::free(probe);
}

std::uint64_t resident_unused_bytes() {
  // The system allocator's count would describe heaps nobody uses; and, nothing having set
  // them up, two threads' first calls at once can read one half made (a crash under ASan).
  if constexpr (!kSystemAllocator) return 0;
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size_pages = 0;
  std::uint64_t resident_pages = 0;
  if (!(statm >> size_pages >> resident_pages)) return 0;
  const std::uint64_t resident = resident_pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const struct mallinfo2 info = mallinfo2();
  const std::uint64_t in_use = info.uordblks + info.hblkhd;
  return resident > in_use ? resident - in_use : 0;
}

}  // namespace velmora::memory
