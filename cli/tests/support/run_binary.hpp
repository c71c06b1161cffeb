#pragma once

#include <spawn.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
  // The most memory the program held at once, as its own address space's high-water mark
  // seen while it ran (the kernel's rusage figure would also count the test's memory, which
  // the spawn shares until the exec).
  long peak_rss_kib = 0;
};

struct RunOptions {
  // The child's whole environment: nothing is inherited but what is listed here.
  std::map<std::string, std::string> env;
  std::string input;  // written to standard input, which is then closed
  // Standard input read from this file instead (`input` is then unused).
  std::optional<std::string> input_file;
  std::optional<std::string> cwd;
  // Standard input is a pseudo-terminal that receives nothing (`input` is then unused).
  bool terminal_input = false;
};

// Starts `program` (an absolute path) with `args` and exactly `env`; posix_spawn's result.
int spawn_program(pid_t& pid, const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env, const posix_spawn_file_actions_t& actions);

// Runs the built `velmora` binary with `args` and waits for it.
RunResult run_velmora(const std::vector<std::string>& args, const RunOptions& options = {});

// Runs any program (by absolute path) with `args`.
RunResult run_program(const std::string& program, const std::vector<std::string>& args, const RunOptions& options);

}  // namespace velmora::testing
