#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "kit/sync_control/bar_config.hpp"

// Timers that tick only when the test says so.
namespace velmora::kit::testing {

class ManualTimers {
 public:
  sync_control::StartTicker starter();
  // Ticks every running timer of this interval once (a one-shot only the first time); how many ticked.
  int fire(std::chrono::milliseconds every);
  // Running timers of this interval (a one-shot that fired no longer counts).
  int running(std::chrono::milliseconds every) const;

 private:
  struct Entry {
    std::chrono::milliseconds every;
    sync_control::Repeat repeat;
    std::function<void()> tick;
    bool alive = true;
    bool fired = false;
    bool live() const { return alive && !(repeat == sync_control::Repeat::Once && fired); }
  };
  std::shared_ptr<std::vector<std::shared_ptr<Entry>>> entries_ = std::make_shared<std::vector<std::shared_ptr<Entry>>>();
};

}  // namespace velmora::kit::testing
