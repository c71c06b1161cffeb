#include "support/run_binary.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace velmora::testing {
namespace {

// The high-water mark of the program's own address space (VmHWM), or 0 once it is gone.
long own_peak_kib(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[4096];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  const char* line = std::strstr(text, "VmHWM:");
  return line ? std::strtol(line + 6, nullptr, 10) : 0;
}

void drain(pid_t pid, int in_fd, const std::string& input, int out_fd, int err_fd, RunResult& result) {
  std::size_t written = 0;
  if (input.empty() && in_fd >= 0) ::close(in_fd), in_fd = -1;
  char buf[65536];
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    if (::poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.peak_rss_kib = std::max(result.peak_rss_kib, own_peak_kib(pid));
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in_fd) {
        const ssize_t w = ::write(in_fd, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        if (w < 0 || written == input.size()) ::close(in_fd), in_fd = -1;
        continue;
      }
      const ssize_t r = ::read(fds[i].fd, buf, sizeof buf);
      std::string& sink = fds[i].fd == out_fd ? result.out : result.err;
      if (r > 0) {
        sink.append(buf, static_cast<std::size_t>(r));
      } else {
        ::close(fds[i].fd);
        (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
}

}  // namespace

int spawn_program(pid_t& pid, const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env, const posix_spawn_file_actions_t& actions) {
  std::vector<std::string> argv_store{program};
  argv_store.insert(argv_store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_store;
  for (const auto& [k, v] : env) env_store.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);
  return ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  int in[2], out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe failed");
  if (options.terminal_input) {
    int leader = -1, follower = -1;
    if (::openpty(&leader, &follower, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    ::fcntl(leader, F_SETFD, FD_CLOEXEC);
    ::fcntl(follower, F_SETFD, FD_CLOEXEC);
    in[0] = follower;
    in[1] = leader;
  } else if (::pipe2(in, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  ::signal(SIGPIPE, SIG_IGN);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.input_file) {
    posix_spawn_file_actions_addopen(&actions, 0, options.input_file->c_str(), O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (options.cwd) posix_spawn_file_actions_addchdir_np(&actions, options.cwd->c_str());

  pid_t pid = 0;
  const int rc = spawn_program(pid, program, args, options.env, actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (rc != 0) throw std::runtime_error("could not start " + program);

  RunResult result;
  // The terminal stays open until the child is gone: a hung-up terminal is no terminal.
  const bool feeds_input = !options.terminal_input && !options.input_file;
  drain(pid, feeds_input ? in[1] : -1, options.input, out[0], err[0], result);
  if (options.input_file) ::close(in[1]);
  int wstatus = 0;
  rusage usage{};
  while (::wait4(pid, &wstatus, 0, &usage) < 0 && errno == EINTR) {
  }
  // Read while it ran when it lived long enough; else the kernel's figure, which also counts
  // the test's own memory that the spawn shared until the exec (never too low).
  if (result.peak_rss_kib == 0) result.peak_rss_kib = usage.ru_maxrss;
  if (options.terminal_input) ::close(in[1]);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return result;
}

RunResult run_velmora(const std::vector<std::string>& args, const RunOptions& options) {
  return run_program(VELMORA_BIN, args, options);
}

}  // namespace velmora::testing
