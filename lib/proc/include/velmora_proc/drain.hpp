#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <span>
#include <string_view>

#include "velmora_proc/unique_fd.hpp"

// Moving bytes through a child's pipes without ever blocking past a stop: the loops here
// run on a worker thread, and another thread ends them by pulling a `StopSwitch`.
namespace velmora::proc {

// A one-way switch other threads can watch with poll(2): its descriptor turns readable
// (hung up) once pulled. Pulling is idempotent and safe from any thread.
class StopSwitch {
 public:
  // The system's error number when no pipe could be made.
  static std::expected<StopSwitch, int> make();
  StopSwitch(StopSwitch&& other) noexcept;
  StopSwitch& operator=(StopSwitch&&) = delete;
  ~StopSwitch();

  int watch_fd() const { return watch_.get(); }
  void pull();
  bool pulled() const { return pull_.load() < 0; }

 private:
  StopSwitch(UniqueFd watch, int pull) : watch_(std::move(watch)), pull_(pull) {}
  UniqueFd watch_;
  std::atomic<int> pull_;
};

// One pipe to read and where its bytes go: `chunk` gets each read (at most 8 KiB) in order.
struct Stream {
  int fd = -1;
  std::function<void(std::string_view chunk)> chunk;
};

enum class DrainEnd {
  Complete,  // every stream reached its end
  Stopped,   // the stop descriptor turned readable first
  Failed,    // a stream could not be read
};

// Reads every stream as its bytes arrive until each reaches end of file, or until
// `stop_fd` (a `StopSwitch`'s watch descriptor, or -1 for none) turns readable. The
// descriptors stay open: closing them is the caller's.
DrainEnd drain(std::span<Stream> streams, int stop_fd);

// Writes all of `text` to the pipe `fd` (made non-blocking here) unless its reader goes
// or `stop_fd` turns readable; true when everything was written. A reader that has gone
// is reported as false, never as SIGPIPE, whatever the host program does with that signal.
bool feed(int fd, std::string_view text, int stop_fd);

}  // namespace velmora::proc
