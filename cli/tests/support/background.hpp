#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velmora::testing {

// The built `velmora` running while the test acts on it: its standard output is a pipe
// the test may read or close; standard input and error are the null device.
class Background {
 public:
  Background(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);
  ~Background();  // kills the process if it still runs
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  pid_t pid() const { return pid_; }
  // Closes the test's end of standard output: the program's reader is gone.
  void close_output();
  // Waits for the process to end; its wait status.
  int wait();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  bool reaped_ = false;
};

// Waits up to `limit` for `path` to exist.
bool wait_for_file(const std::filesystem::path& path, std::chrono::milliseconds limit);
// Waits up to `limit` for process `pid` (not our child) to be gone or a zombie.
bool wait_until_gone(pid_t pid, std::chrono::milliseconds limit);

}  // namespace velmora::testing
