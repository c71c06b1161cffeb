#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace velmora::api {

// The time that waiting operations see. Tests pass a fake that advances on sleep.
struct Clock {
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::nanoseconds)> sleep;

  static Clock system();
};

// A uniform 64-bit random source (the jitter of upload retries).
using Random = std::function<std::uint64_t()>;
Random system_random();

}  // namespace velmora::api
