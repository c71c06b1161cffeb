#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace velmora::testing {

// A TCP listener on a loopback address that accepts connections, reads nothing, answers
// nothing and closes them at once: it counts who came (a stand-in for a proxy).
class CountingListener {
 public:
  explicit CountingListener(const std::string& address);
  ~CountingListener();
  CountingListener(const CountingListener&) = delete;
  CountingListener& operator=(const CountingListener&) = delete;

  int port() const { return port_; }
  int connections() const { return connections_.load(); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace velmora::testing
