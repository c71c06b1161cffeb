#include "api/clock.hpp"

#include <memory>
#include <random>
#include <thread>

namespace velmora::api {

Clock Clock::system() {
  return Clock{
      [] { return std::chrono::steady_clock::now(); },
      [](std::chrono::nanoseconds d) {
        if (d > std::chrono::nanoseconds::zero()) std::this_thread::sleep_for(d);
      },
  };
}

Random system_random() {
  auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
  return [engine] { return (*engine)(); };
}

}  // namespace velmora::api
