#pragma once

#include <signal.h>

namespace velmora::jobs {

// Holds the termination signals (SIGTERM, SIGINT, SIGHUP, SIGQUIT) back while a job has a
// child and a work folder, so they can be cleaned up and the job failed first; `finish`
// then ends the process by the same signal, as its parent expects. Made on the main
// thread before any helper thread of the job starts, which inherit the blocked mask; the
// agent itself starts with no blocked signals.
class TerminationGuard {
 public:
  TerminationGuard();
  ~TerminationGuard();
  TerminationGuard(const TerminationGuard&) = delete;
  TerminationGuard& operator=(const TerminationGuard&) = delete;

  // Whether a termination signal has arrived; takes it if one is waiting.
  bool requested();

  // Restores the signal mask; after a termination signal, dies by it.
  void finish();

 private:
  sigset_t held_{};
  sigset_t previous_{};
  int caught_ = 0;
  bool finished_ = false;
};

}  // namespace velmora::jobs
