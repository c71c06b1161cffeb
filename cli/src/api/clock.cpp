/*
 * Backs Clock with the steady clock and a real thread sleep, and Random with one seeded engine
 * that all copies of the returned function share.
 */
#include "api/clock.hpp"

#include <memory>
#include <mutex>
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
  // Clients are shared between threads, so their dice are too.
  struct Dice {
    std::mutex mutex;
    std::mt19937_64 engine{std::random_device{}()};
  };
  // Held by shared_ptr because std::function needs a copyable callable and a mutex cannot be
  // copied; copies draw from one sequence.
  auto dice = std::make_shared<Dice>();
  return [dice] {
    std::lock_guard lock(dice->mutex);
    return dice->engine();
  };
}

}  // namespace velmora::api
