/*
 * Checks the heap helpers against what the kernel reports for the running process. The work is
 * done on a fresh thread, which is joined before its results are read, so the plain variables it
 * fills need no lock. Both tests are skipped where a sanitizer replaces the allocator.
 */
#include "memory/heaps.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora::memory {
namespace {

bool kernel_has_huge_pages() {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  // The kernel brackets the mode in force, as in "always [madvise] never", so only "[never]" rules
  // huge pages out. A file that cannot be read counts as no support.
  return std::getline(mode, text) && text.find("[never]") == std::string::npos;
}

// The VmFlags line of the mapping in /proc/self/smaps that holds the address.
std::string flags_of_mapping_holding(const void* pointer) {
  const auto at = reinterpret_cast<std::uintptr_t>(pointer);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    // Only a mapping's first line parses as a range with a dash; the detail lines after it leave
    // `inside` as it was, until the next mapping begins.
    if (range >> std::hex >> start >> dash >> end && dash == '-') inside = start <= at && at < end;
    if (inside && line.starts_with("VmFlags:")) return line;
  }
  return {};
}

TEST(Heaps, AThreadsHeapIsAdvisedForHugePagesWhenItAsks) {
  if (!kSystemAllocator) GTEST_SKIP() << "a sanitizer's allocator";
  if (!kernel_has_huge_pages()) GTEST_SKIP() << "no transparent huge pages here";
  std::string flags;
  std::thread([&] {
    use_huge_pages_for_this_threads_heap();
    void* block = std::malloc(64);
    // Looked up while the block is still allocated and the thread alive, so its mapping exists.
    flags = flags_of_mapping_holding(block);
    std::free(block);
  }).join();
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

TEST(Heaps, MemoryFreedButKeptByTheHeapCountsAsResidentAndUnused) {
  if (!kSystemAllocator) GTEST_SKIP() << "a sanitizer's allocator";
  constexpr std::size_t kBlock = 64 << 10;  // small enough to come from the heap
  constexpr std::size_t kBlocks = 256;      // 16 MiB
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  std::thread([&] {
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    // Writing to each block brings its pages into memory; untouched pages would not count as
    // resident.
    for (std::size_t i = 0; i < kBlocks; ++i) blocks.push_back(std::memset(std::malloc(kBlock), 1, kBlock));
    void* last = std::malloc(kBlock);  // after the others: they cannot join the heap's top
    before = resident_unused_bytes();
    for (void* block : blocks) std::free(block);
    after = resident_unused_bytes();
    std::free(last);
  }).join();
  // Freeing lowers the bytes in use by 16 MiB while most pages stay resident. Asking for 12 MiB
  // leaves room for some to be given back.
  EXPECT_GE(after, before + kBlock * kBlocks * 3 / 4);
}

}  // namespace
}  // namespace velmora::memory
