#pragma once

#include <chrono>
#include <vector>

#include "api/clock.hpp"

namespace velmora::testing {

// A clock that only moves when something sleeps on it, and remembers every sleep.
struct FakeClock {
  std::chrono::steady_clock::time_point now{};
  std::vector<std::chrono::nanoseconds> sleeps;

  api::Clock clock() {
    return api::Clock{
        [this] { return now; },
        [this](std::chrono::nanoseconds d) {
          sleeps.push_back(d);
          now += d;
        },
    };
  }
};

}  // namespace velmora::testing
