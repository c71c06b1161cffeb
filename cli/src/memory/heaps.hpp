#pragma once

#include <cstdint>

// How the allocator holds memory, set for a program whose worker threads each build large
// records for a while and then drop them.
namespace velmora::memory {

// The sanitizers bring allocators of their own; the system allocator's heaps then stay unused.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSystemAllocator = false;
#else
inline constexpr bool kSystemAllocator = true;
#endif

// Process-wide allocator settings: call once at the start of main, before any other thread.
void tune_heaps();

// Asks the kernel to back the calling thread's heap with huge pages, so that filling it takes
// one page fault per 2 MiB rather than per 4 KiB. Worth it on threads that fill many megabytes;
// where the kernel has no huge pages it changes nothing.
void use_huge_pages_for_this_threads_heap();

// Bytes of the process that are in memory but not in use by an allocation: freed memory its
// heaps keep, and its code, libraries and stacks. Nothing under a sanitizer's allocator.
std::uint64_t resident_unused_bytes();

}  // namespace velmora::memory
