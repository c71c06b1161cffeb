#pragma once

#include <signal.h>

#include <atomic>
#include <chrono>

namespace velmora::signals {

// Holds the termination signals (SIGTERM, SIGINT, SIGHUP, SIGQUIT) back while work that must
// not be cut off anywhere runs, so the work can stop at a safe point and put its things in
// order first; `finish` then ends the process by the same signal, as its parent expects.
// Made on the main thread before any helper thread of that work starts, which inherit the
// blocked mask; programs it starts begin with no blocked signals.
class TerminationGuard {
 public:
  TerminationGuard();
  ~TerminationGuard();
  TerminationGuard(const TerminationGuard&) = delete;
  TerminationGuard& operator=(const TerminationGuard&) = delete;

  // Whether a termination signal has arrived; takes it if one is waiting. Any thread may ask.
  bool requested();
  // Waits up to `delay` for a termination signal; whether one has arrived.
  bool wait_for(std::chrono::nanoseconds delay);

  // Restores the signal mask; after a termination signal, dies by it.
  void finish();

 private:
  // Takes a waiting termination signal, waiting for one at most `timeout`.
  bool take(const timespec& timeout);

  sigset_t held_{};
  sigset_t previous_{};
  std::atomic<int> caught_ = 0;
  bool finished_ = false;
};

}  // namespace velmora::signals
