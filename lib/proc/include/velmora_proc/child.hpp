#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "velmora_proc/unique_fd.hpp"

// Starting one child program with pipes to its standard streams, and looking after it.
namespace velmora::proc {

struct Launch {
  std::vector<std::string> argv;         // argv[0] is looked up on the search path unless `program` is set
  std::optional<std::filesystem::path> program;  // run exactly this file
  std::vector<std::string> environment;  // "NAME=value" entries, exactly the child's environment
  std::optional<std::filesystem::path> cwd;
  bool input_pipe = false;   // else standard input is the null device
  bool error_pipe = false;   // else standard error is the null device
};

// A started child: its process id (also its process group's id) and our pipe ends, all
// close-on-exec. The ends can be polled; `feed` and `drain` (drain.hpp) use them.
struct Child {
  pid_t pid = -1;
  UniqueFd input;   // write end, when asked for
  UniqueFd output;  // read end of standard output
  UniqueFd error;   // read end of standard error, when asked for
};

// Starts the child through `spawn`, in a process group of its own. The system's error
// number when it could not be started.
std::expected<Child, int> start(const Launch& launch);

// Whether the child has ended, without reaping it: while it stays unreaped its process
// group's id cannot be handed to anyone else, so `kill_group` cannot hit a stranger.
enum class State { Running, Ended, Failed };
State look(pid_t pid);

// Blocks until the child has ended, without reaping it; false when it cannot be waited for.
bool await_end(pid_t pid);

// Sends `signal` to the child's whole process group. Only before `reap`.
void kill_group(pid_t pid, int signal);

// Reaps the child, waiting for it when it has not ended: its wait status as waitpid
// reports it.
int reap(pid_t pid);

// The exit status in a wait status, or -1 when a signal ended the child.
int exit_code(int wait_status);

}  // namespace velmora::proc
