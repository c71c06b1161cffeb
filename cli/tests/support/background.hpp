#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

// A program left running while a test talks to it; killed and reaped when dropped.
class Background {
 public:
  // Starts `program` (an absolute path) with exactly `env`.
  Background(const std::string& program, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env);
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // The next line of standard output without its "\n"; nothing at its end or after `wait`.
  std::optional<std::string> line(std::chrono::milliseconds wait = std::chrono::seconds(20));
  // What the program wrote to standard error so far.
  std::string errors();
  // Whether the program still runs.
  bool running();
  pid_t pid() const { return pid_; }
  // Closes the test's end of standard output: the program's reader is gone.
  void close_output();
  // Waits for the program to end and reaps it; its wait status.
  int wait();
  // The same, waiting at most `limit`; nothing when it still runs by then.
  std::optional<int> wait_for(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string out_buffer_;
  std::string err_buffer_;
};

// Waits up to `limit` for `path` to exist and hold something.
bool wait_for_file(const std::filesystem::path& path, std::chrono::milliseconds limit);
// Waits up to `limit` for process `pid` (not our child) to be gone or a zombie.
bool wait_until_gone(pid_t pid, std::chrono::milliseconds limit);

}  // namespace velmora::testing
