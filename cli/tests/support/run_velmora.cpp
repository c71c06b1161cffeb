/*
 * Starts the program under test in an environment built from nothing, feeds its standard input,
 * collects both output streams and turns its end into one number. The input is written on a second
 * thread while drain reads both outputs on the calling one, so neither side can block the other on
 * a full pipe. The child is reaped only after both outputs have reached end of file.
 */
#include "support/run_velmora.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace velmora::testing {
namespace {

// Polls both descriptors together, so a child that fills one pipe is not stuck while the other is
// being read. End of file and a read error both count as the end of that stream.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
      } else {
        // poll ignores negative descriptors, so a finished stream can keep its slot.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-e2e-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

Ran run_velmora(const Launch& run) {
  TempDir home;
  // Only defaults: the loop below overwrites either one when the caller names it.
  std::map<std::string, std::string> env = {{"PATH", "/usr/bin:/bin"}, {"HOME", home.path}};
  for (const auto& [k, v] : run.env) env[k] = v;
  std::vector<std::string> env_entries;
  for (const auto& [k, v] : env) env_entries.push_back(k + "=" + v);
  // These pointers lead into env_entries, which must not change until the spawn is done.
  std::vector<char*> envp;
  for (auto& e : env_entries) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings = {VELMORA_BIN};
  argv_strings.insert(argv_strings.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  int in_pipe[2], out_pipe[2], err_pipe[2];
  int leader = -1, follower = -1;
  // Without close-on-exec the child would hold the write end of its own input and never see it
  // end; the copies made by dup2 lack the flag.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (run.terminal_input) {
    if (::openpty(&leader, &follower, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    in_pipe[0] = follower;
    in_pipe[1] = leader;
  } else if (::pipe2(in_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  // openpty sets no close-on-exec flag, so the child has to close this end itself.
  if (run.terminal_input) posix_spawn_file_actions_addclose(&actions, leader);
  const std::string cwd = run.cwd.empty() ? home.path : run.cwd;
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (spawned != 0) throw std::runtime_error("posix_spawn failed");

  std::thread writer;
  if (!run.terminal_input) {
    writer = std::thread([fd = in_pipe[1], input = run.input] {
      // A child that exits without reading must not kill the test with SIGPIPE.
      sigset_t pipe_signal;
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
      std::string_view rest = input;
      while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
      ::close(fd);
    });
  }
  Ran ran;
  drain(out_pipe[0], err_pipe[0], ran.out, ran.err);
  if (writer.joinable()) writer.join();
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Closed only after the child has ended, since closing it sooner would hang up the child's
  // terminal.
  if (run.terminal_input) ::close(leader);
  // Exit code 3 gives 3; death by SIGTERM (15) gives 143.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ran;
}

}  // namespace velmora::testing
