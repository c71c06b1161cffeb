#pragma once

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

// Decides when a child's output is complete: once it has exited and both pipes reached
// end of file, or a grace period after the exit while a pipe is still held open (by a
// process the child left behind). `finish` runs exactly once, never under the lock.
namespace velmora::kit::cli {

class ChildOutputGate : public std::enable_shared_from_this<ChildOutputGate> {
 public:
  static constexpr std::chrono::milliseconds gracePeriod{2000};

  static std::shared_ptr<ChildOutputGate> make(std::function<void(int status)> finish);

  // A chunk of pipe 0 or 1 (empty: end of file). `deliver` gets a non-empty chunk under
  // the gate's lock, unless the output is already complete (then it is dropped).
  void chunk(int pipe, const QByteArray& bytes, const std::function<void(const QByteArray&)>& deliver);
  void exited(int status);

 private:
  explicit ChildOutputGate(std::function<void(int)> finish) : finish_(std::move(finish)) {}
  // Marks the gate finished and calls `finish` when complete; releases the lock.
  void finishIfComplete(std::unique_lock<std::mutex>& guard);
  void finishNow(std::unique_lock<std::mutex>& guard);

  std::mutex lock_;
  std::condition_variable finishedChanged_;
  std::set<int> openPipes_{0, 1};
  std::optional<int> status_;
  bool finished_ = false;
  std::function<void(int)> finish_;
};

}  // namespace velmora::kit::cli
