#pragma once

#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

// One value passed from a worker thread to the thread that waits for it. The lock is what
// orders the two threads (for the reader and for ThreadSanitizer alike): the signal that
// wakes the waiter, a Qt event or a future, must not be the only thing between them.
namespace velmora::kit::async {

template <class T>
class Handoff {
 public:
  void put(T value) {
    const std::lock_guard guard(lock_);
    value_.emplace(std::move(value));
  }
  // Only after the value was put (the waiter was woken for it).
  T take() {
    const std::lock_guard guard(lock_);
    return std::move(*value_);
  }

 private:
  std::mutex lock_;
  std::optional<T> value_;
};

template <>
class Handoff<void> {
 public:
  void put() { const std::lock_guard guard(lock_); }
  void take() { const std::lock_guard guard(lock_); }

 private:
  std::mutex lock_;
};

}  // namespace velmora::kit::async
