/*
 * Counts the CPUs in the affinity mask; a failed call or an empty mask gives 1.
 */
#include "concurrency/cores.hpp"

#include <sched.h>

namespace velmora::concurrency {

std::size_t usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}

}  // namespace velmora::concurrency
