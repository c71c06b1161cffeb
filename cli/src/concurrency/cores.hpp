#pragma once

#include <cstddef>

namespace velmora::concurrency {

// The number of cores this process may run on (its CPU affinity), at least one.
std::size_t usable_cores();

}  // namespace velmora::concurrency
