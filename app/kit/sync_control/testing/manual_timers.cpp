/*
 * Keeps timers as shared entries in a list: the model's ticker and the list hold the same entry,
 * so destroying the ticker stops the timer.
 */
#include "kit/sync_control/testing/manual_timers.hpp"

namespace velmora::kit::testing {
namespace {

// A template because `Entry` is private to `ManualTimers`; `starter()` may name it and passes it
// in.
template <class Entry>
class ManualTicker final : public sync_control::Ticker {
 public:
  explicit ManualTicker(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
  ~ManualTicker() override { entry_->alive = false; }

 private:
  std::shared_ptr<Entry> entry_;
};

}  // namespace

sync_control::StartTicker ManualTimers::starter() {
  // Shares the list, so the returned function does not depend on this object's lifetime.
  return [entries = entries_](std::chrono::milliseconds every, sync_control::Repeat repeat, std::function<void()> tick) {
    auto entry = std::make_shared<Entry>(Entry{every, repeat, std::move(tick)});
    entries->push_back(entry);
    return std::make_unique<ManualTicker<Entry>>(entry);
  };
}

int ManualTimers::fire(std::chrono::milliseconds every) {
  int ticked = 0;
  const auto entries = *entries_;  // a tick may start or stop timers
  for (const auto& entry : entries) {
    if (entry->every != every || !entry->live()) continue;
    // Set before the tick, so a one-shot that calls `fire()` again does not run twice.
    entry->fired = true;
    const auto tick = entry->tick;
    tick();
    ++ticked;
  }
  return ticked;
}

int ManualTimers::running(std::chrono::milliseconds every) const {
  int count = 0;
  for (const auto& entry : *entries_) count += entry->every == every && entry->live() ? 1 : 0;
  return count;
}

}  // namespace velmora::kit::testing
