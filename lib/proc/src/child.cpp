/*
 * Starts a child process with pipes on its standard streams, then watches, signals and reaps it.
 * start() makes the pipes, passes the child's ends to spawn() and returns our ends in a Child.
 * look() and await_end() leave an ended child unreaped, so its pid cannot be reused and
 * kill_group() still hits the right group; reap() frees the pid and so has to come last.
 */
#include "velmora_proc/child.hpp"

#include <fcntl.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include "velmora_proc/spawn.hpp"

namespace velmora::proc {
namespace {

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

std::expected<Pipe, int> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errno);
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

}  // namespace

std::expected<Child, int> start(const Launch& launch) {
  std::optional<Pipe> input;
  if (launch.input_pipe) {
    auto made = make_pipe();
    if (!made) return std::unexpected(made.error());
    input = std::move(*made);
  }
  auto output = make_pipe();
  if (!output) return std::unexpected(output.error());
  std::optional<Pipe> error;
  if (launch.error_pipe) {
    auto made = make_pipe();
    if (!made) return std::unexpected(made.error());
    error = std::move(*made);
  }

  // A stream given as -1 has no pipe; spawn() opens /dev/null there.
  const auto pid = spawn(Spawn{.argv = launch.argv,
                               .program = launch.program,
                               .environment = launch.environment,
                               .cwd = launch.cwd,
                               .input = input ? input->read.get() : -1,
                               .output = output->write.get(),
                               .error = error ? error->write.get() : -1});
  if (!pid) return std::unexpected(pid.error());

  Child child;
  child.pid = *pid;
  if (input) child.input = std::move(input->write);
  child.output = std::move(output->read);
  if (error) child.error = std::move(error->read);
  return child;  // the child's pipe ends close here, so end of stream means the child let go
}

State look(pid_t pid) {
  siginfo_t info{};
  for (;;) {
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
      // waitid also returns 0 while the child still runs; si_pid is then 0, which differs from
      // pid.
      return info.si_pid == pid ? State::Ended : State::Running;
    }
    if (errno != EINTR) return State::Failed;
  }
}

bool await_end(pid_t pid) {
  siginfo_t info{};
  for (;;) {
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void kill_group(pid_t pid, int signal) {
  // For pid 0 the call would signal our own group, so only a positive pid passes.
  if (pid > 0) ::kill(-pid, signal);
}

int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// exit(3) gives 3; a child ended by a signal has no exit code and gives -1.
int exit_code(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

}  // namespace velmora::proc
