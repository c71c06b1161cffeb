#include "proc/capture.hpp"

#include <cerrno>
#include <algorithm>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::proc {
namespace {

using Clock = std::chrono::steady_clock;

// The 10 ms between two looks at the child, when it prints nothing meanwhile.
constexpr int kPollMs = 10;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

std::vector<char*> pointers(const std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (const auto& text : texts) out.push_back(const_cast<char*>(text.c_str()));
  out.push_back(nullptr);
  return out;
}

pid_t start(const Capture& spec, int stdout_write) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, stdout_write, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // An own process group lets the deadline's kill reach grandchildren too; the program
  // itself ignores SIGPIPE, the child gets the default back.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t no_mask;
  sigemptyset(&no_mask);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &no_mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  auto argv = pointers(spec.argv);
  auto envp = pointers(spec.environment);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return rc == 0 ? pid : -1;
}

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

  const pid_t pid = start(spec, write_end.get());
  write_end.reset();
  if (pid < 0) return std::unexpected(CaptureError::NotStarted);

  const auto deadline = Clock::now() + spec.deadline;
  Exit exit;
  bool ended = false;
  bool eof = false;
  std::optional<CaptureError> failure;
  char buffer[65536];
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
