#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace velmora::proc {

// Starts `argv` (argv[0] looked up on the search path) with exactly `environment`
// ("NAME=value" entries) in a process group of its own, standard input and error on the
// null device, standard output on `stdout_fd` (the null device when -1) and SIGPIPE at
// its default. The child's id, or -1 when it could not be started. The caller reaps it.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int stdout_fd = -1);

}  // namespace velmora::proc
