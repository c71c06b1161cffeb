#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::proc {

// One child to start: its streams are descriptors of ours, -1 meaning the null device.
struct Spawn {
  std::vector<std::string> argv;                  // argv[0] is looked up on the search path unless `program` is set
  std::optional<std::filesystem::path> program;   // run exactly this file
  std::vector<std::string> environment;           // "NAME=value" entries, exactly the child's environment
  std::optional<std::filesystem::path> cwd;
  int input = -1;
  int output = -1;
  int error = -1;
};

// Starts the child as the leader of a process group of its own, so one kill reaches
// everything it starts, with SIGPIPE at its default, no blocked signals and no descriptor
// of ours but its three streams. The child's id, or the system's error number when it
// could not be started. The caller reaps it.
std::expected<pid_t, int> spawn(const Spawn& request);

// `argv` with exactly `environment`, standard input and error on the null device and
// standard output on `stdout_fd` (the null device when -1).
std::expected<pid_t, int> spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                int stdout_fd = -1);

}  // namespace velmora::proc
