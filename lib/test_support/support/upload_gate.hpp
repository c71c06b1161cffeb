#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds the fake service's answers back until the test lets them go, so a test can act while
// a run waits for the service.
namespace velmora::testing {

class UploadGate {
 public:
  // Waits until `release`, at most 30 s.
  void hold() {
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, std::chrono::seconds(30), [&] { return release_; });
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

}  // namespace velmora::testing
