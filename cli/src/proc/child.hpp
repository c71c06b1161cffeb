#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fs/unique_fd.hpp"

// Starting one child program with pipes to its standard streams.
namespace velmora::proc {

struct Launch {
  std::vector<std::string> argv;         // argv[0] is looked up on the search path unless `program` is set
  std::optional<std::filesystem::path> program;  // run exactly this file
  std::vector<std::string> environment;  // "NAME=value" entries, exactly the child's environment
  std::optional<std::filesystem::path> cwd;
  bool input_pipe = false;   // else standard input is the null device
  bool error_pipe = false;   // else standard error is the null device
};

// A started child: its process id (also its process group's id) and our pipe ends.
struct Child {
  pid_t pid = -1;
  fs::UniqueFd input;   // write end, when asked for
  fs::UniqueFd output;  // read end of standard output
  fs::UniqueFd error;   // read end of standard error, when asked for
};

// Starts the child through `spawn`, in a process group of its own. Nothing when it could
// not be started.
std::optional<Child> start(const Launch& launch);

}  // namespace velmora::proc
