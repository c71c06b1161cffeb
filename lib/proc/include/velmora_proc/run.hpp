#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "velmora_proc/child.hpp"

// Running one child to its end or to a deadline: the standard-input text is fed and both
// outputs drained by helper threads, so the child never stalls on a full pipe.
namespace velmora::proc {

// Starts one helper thread into `thread`; false when it could not be started. Tests swap
// it to see a refused thread handled.
using ThreadStarter = std::function<bool(std::thread& thread, std::function<void()> body)>;
ThreadStarter system_threads();

struct Run {
  Launch launch;                      // `input_pipe` is set from `input`
  std::optional<std::string> input;   // written to standard input, which is then closed
  std::size_t output_cap = 4 << 20;   // bytes of standard output kept
  std::size_t error_cap = 65536;      // bytes of standard error kept (with `launch.error_pipe`)
  std::chrono::milliseconds deadline{5000};
  // How long the outputs may stay open once the child itself has ended: something it left
  // running outside its group may hold them, and must not hold the run.
  std::chrono::milliseconds grace{2000};
  std::chrono::milliseconds tick{50};  // how often the child is looked at
  // Asked every tick; true ends the run as `Stopped` (termination signals, a lost reader).
  std::function<bool()> stop;
  ThreadStarter threads = system_threads();
};

struct Ended {
  int wait_status = 0;  // as waitpid reports it
  std::string output;
  bool output_truncated = false;  // a chunk of standard output did not fit under the cap
  std::string error;

  bool exited_zero() const;
  // The exit status, or -1 when a signal ended the child.
  int exit_code() const;
};

enum class RunFailure { NotStarted, WaitFailed, TimedOut, Stopped };

// Every path kills what is left of the child's process group, joins every helper thread
// and closes every pipe before returning, so nothing of the run outlives the call. A child
// that has ended still waits, for its grace and within the deadline, for its outputs to
// reach their end; what they held by then is its output.
std::expected<Ended, RunFailure> run(Run request);

}  // namespace velmora::proc
