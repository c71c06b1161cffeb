/*
 * Collects end-of-file marks and the exit status under one lock and reports the status once both
 * are in. The marks and the exit may come in either order and from different threads, so each call
 * checks for completion itself. After an exit with a pipe still open, a detached thread holding a
 * shared reference waits out the grace period.
 */
#include "kit/cli/child_output_gate.hpp"

#include <thread>

namespace velmora::kit::cli {

std::shared_ptr<ChildOutputGate> ChildOutputGate::make(std::function<void(int)> finish) {
  return std::shared_ptr<ChildOutputGate>(new ChildOutputGate(std::move(finish)));
}

void ChildOutputGate::chunk(int pipe, const QByteArray& bytes, const std::function<void(const QByteArray&)>& deliver) {
  std::unique_lock guard(lock_);
  if (finished_) return;
  if (bytes.isEmpty()) {
    openPipes_.erase(pipe);
  } else {
    deliver(bytes);
  }
  finishIfComplete(guard);
}

void ChildOutputGate::exited(int status) {
  std::unique_lock guard(lock_);
  status_ = status;
  if (openPipes_.empty()) {
    finishIfComplete(guard);
    return;
  }
  guard.unlock();
  // The grace wait ends early once the pipes have closed on their own.
  std::thread([self = shared_from_this()] {
    std::unique_lock wait(self->lock_);
    if (self->finishedChanged_.wait_for(wait, gracePeriod, [&] { return self->finished_; })) return;
    self->finishNow(wait);
  }).detach();
}

void ChildOutputGate::finishIfComplete(std::unique_lock<std::mutex>& guard) {
  if (!finished_ && openPipes_.empty() && status_) {
    finishNow(guard);
  } else {
    guard.unlock();
  }
}

void ChildOutputGate::finishNow(std::unique_lock<std::mutex>& guard) {
  finished_ = true;
  // Copied while the lock is held, since finish_ runs after its release.
  const int status = *status_;
  guard.unlock();
  finishedChanged_.notify_all();
  finish_(status);
}

}  // namespace velmora::kit::cli
