#include "signals/termination.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <initializer_list>

namespace velmora::signals {

TerminationGuard::TerminationGuard() {
  sigemptyset(&held_);
  // A signal the process was told to ignore stays ignored: holding it back would queue it.
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL) sigaddset(&held_, signal);
  }
  pthread_sigmask(SIG_BLOCK, &held_, &previous_);
}

TerminationGuard::~TerminationGuard() { finish(); }

bool TerminationGuard::take(const timespec& timeout) {
  if (caught_ != 0) return true;
  const int signal = sigtimedwait(&held_, nullptr, &timeout);
  if (signal > 0) caught_ = signal;
  return caught_ != 0;
}

bool TerminationGuard::requested() { return take(timespec{0, 0}); }

bool TerminationGuard::wait_for(std::chrono::nanoseconds delay) {
  const auto until = std::chrono::steady_clock::now() + delay;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - std::chrono::steady_clock::now());
    if (left <= std::chrono::nanoseconds::zero()) return requested();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    errno = 0;
    if (take(timespec{static_cast<time_t>(seconds.count()), static_cast<long>((left - seconds).count())})) return true;
    // Another signal's handler cut the wait short: wait the rest.
    if (errno != EINTR) return false;
  }
}

void TerminationGuard::finish() {
  if (finished_) return;
  finished_ = true;
  requested();
  const int caught = caught_;
  if (caught != 0) std::signal(caught, SIG_DFL);
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  if (caught == 0) return;
  std::raise(caught);
  ::_exit(128 + caught);  // only when the signal could not end the process
}

}  // namespace velmora::signals
