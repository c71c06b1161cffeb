/*
 * Runs a child and collects its output under a size limit and a deadline, all on the calling
 * thread. One loop looks at the child without blocking, then waits briefly on the pipe. Success
 * needs both the child's exit and the end of its output; a failure after the start kills the
 * process group before it is reported.
 */
#include "proc/capture.hpp"

#include "fs/unique_fd.hpp"
#include "proc/spawn.hpp"

#include <cerrno>
#include <algorithm>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::proc {
namespace {

using Clock = std::chrono::steady_clock;

// The 10 ms between two looks at the child, when it prints nothing meanwhile.
constexpr int kPollMs = 10;

using Fd = fs::UniqueFd;

// Signals the group and also the child by its own id, so the blocking wait below ends even if no
// group has that id.
void kill_and_reap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::expected<Exit, CaptureError> capture(const Capture& spec) {
  if (spec.argv.empty()) return std::unexpected(CaptureError::NotStarted);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(CaptureError::NotStarted);
  Fd read_end(fds[0]);
  Fd write_end(fds[1]);

  const pid_t pid = spawn(spec.argv, spec.environment, write_end.get());
  // Our copy of the write end must close, or the pipe would never report its end.
  write_end.reset();
  if (pid < 0) return std::unexpected(CaptureError::NotStarted);

  const auto deadline = Clock::now() + spec.deadline;
  Exit exit;
  bool ended = false;
  bool eof = false;
  std::optional<CaptureError> failure;
  char buffer[65536];
  // Neither condition implies the other: a child may close its output and run on, or exit while
  // unread bytes or a grandchild keep the pipe open.
  while (!failure && !(ended && eof)) {
    if (!ended) {
      int status = 0;
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done < 0 && errno != EINTR) {
        failure = CaptureError::WaitFailed;
        break;
      }
      if (done == pid) {
        ended = true;
        // Death by a signal gives -1, which no normal exit status can be.
        exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      failure = CaptureError::TimedOut;
      break;
    }
    if (eof) {
      // Output is complete; only the exit is awaited.
      ::usleep(kPollMs * 1000);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    pollfd watch{read_end.get(), POLLIN, 0};
    // Waits for the shorter of the time left and 10 ms, so with 3 ms left it waits 3. The minimum
    // is taken before narrowing to int, so a long deadline cannot overflow.
    const int ready = ::poll(&watch, 1, static_cast<int>(std::min<long long>(left, kPollMs)));
    if (ready < 0 && errno != EINTR) {
      failure = CaptureError::ReadFailed;
    } else if (ready > 0) {
      const ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
      if (n == 0) {
        eof = true;
      } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
        failure = CaptureError::ReadFailed;
      } else if (n > 0) {
        // Output over the limit fails the run instead of being cut: with a limit of 100 and 90
        // bytes kept, 10 more fit but 11 do not.
        if (exit.output.size() + static_cast<std::size_t>(n) > spec.output_limit) {
          failure = CaptureError::OutputTooLarge;
        } else {
          exit.output.append(buffer, static_cast<std::size_t>(n));
        }
      }
    }
  }
  if (failure) {
    if (!ended) {
      kill_and_reap(pid);
    } else {
      ::kill(-pid, SIGKILL);  // a grandchild still holding the pipe
    }
    return std::unexpected(*failure);
  }
  return exit;
}

}  // namespace velmora::proc
