#include "jobs/termination.hpp"

#include <unistd.h>

#include <csignal>
#include <ctime>
#include <initializer_list>

namespace velmora::jobs {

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

bool TerminationGuard::requested() {
  if (caught_ != 0) return true;
  const timespec now{0, 0};
  const int signal = sigtimedwait(&held_, nullptr, &now);
  if (signal > 0) caught_ = signal;
  return caught_ != 0;
}

void TerminationGuard::finish() {
  if (finished_) return;
  finished_ = true;
  requested();
  if (caught_ != 0) std::signal(caught_, SIG_DFL);
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  if (caught_ == 0) return;
  std::raise(caught_);
  ::_exit(128 + caught_);  // only when the signal could not end the process
}

}  // namespace velmora::jobs
