#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <vector>

// Running a child program and collecting its standard output under a deadline.
namespace velmora::proc {

struct Capture {
  std::vector<std::string> argv;         // argv[0] is looked up on the search path
  std::vector<std::string> environment;  // "NAME=value" entries, exactly the child's environment
  std::chrono::milliseconds deadline{5000};
  std::size_t output_limit = 4 << 20;    // more output than this is an error
};

struct Exit {
  int status = 0;     // the exit status; -1 when a signal ended the child
  std::string output;  // everything the child wrote to standard output
};

enum class CaptureError { NotStarted, WaitFailed, TimedOut, OutputTooLarge };

// Runs the child through `proc::run` with standard input and error on the null device:
// its own process group, output drained while waiting, the whole group killed at the
// deadline. Output past the limit is an error once the child has ended.
std::expected<Exit, CaptureError> capture(const Capture& spec);

}  // namespace velmora::proc
