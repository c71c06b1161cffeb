#include "proc/child.hpp"

#include <fcntl.h>
#include <spawn.h>

#include <csignal>

namespace velmora::proc {
namespace {

std::vector<char*> pointers(const std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (const auto& text : texts) out.push_back(const_cast<char*>(text.c_str()));
  out.push_back(nullptr);
  return out;
}

struct Pipe {
  Fd read;
  Fd write;
};

std::optional<Pipe> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

// Owns the spawn attributes so every return path destroys them.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::optional<Child> start(const Launch& launch) {
  if (launch.argv.empty()) return std::nullopt;
  std::optional<Pipe> input;
  if (launch.input_pipe && !(input = make_pipe())) return std::nullopt;
  auto output = make_pipe();
  if (!output) return std::nullopt;
  std::optional<Pipe> error;
  if (launch.error_pipe && !(error = make_pipe())) return std::nullopt;

  SpawnSetup setup;
  auto* actions = &setup.actions;
  if (input) {
    posix_spawn_file_actions_adddup2(actions, input->read.get(), STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(actions, output->write.get(), STDOUT_FILENO);
  if (error) {
    posix_spawn_file_actions_adddup2(actions, error->write.get(), STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (launch.cwd) posix_spawn_file_actions_addchdir_np(actions, launch.cwd->c_str());

  // The program itself ignores SIGPIPE; the child gets the default back.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t no_mask;
  sigemptyset(&no_mask);
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setsigmask(&setup.attributes, &no_mask);
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  auto argv = pointers(launch.argv);
  auto envp = pointers(launch.environment);
  pid_t pid = -1;
  const int rc = launch.program
                     ? posix_spawn(&pid, launch.program->c_str(), actions, &setup.attributes, argv.data(), envp.data())
                     : posix_spawnp(&pid, argv[0], actions, &setup.attributes, argv.data(), envp.data());
  if (rc != 0) return std::nullopt;

  Child child;
  child.pid = pid;
  if (input) child.input = std::move(input->write);
  child.output = std::move(output->read);
  if (error) child.error = std::move(error->read);
  return child;  // the child's pipe ends close here, so end of stream means the child let go
}

}  // namespace velmora::proc
