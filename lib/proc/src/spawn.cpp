#include "velmora_proc/spawn.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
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

  void stream(int target, int fd, int null_flags) {
    if (fd >= 0) {
      posix_spawn_file_actions_adddup2(&actions, fd, target);
    } else {
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", null_flags, 0);
    }
  }
};

}  // namespace

std::expected<pid_t, int> spawn(const Spawn& request) {
  if (request.argv.empty()) return std::unexpected(EINVAL);
  SpawnSetup setup;
  setup.stream(STDIN_FILENO, request.input, O_RDONLY);
  setup.stream(STDOUT_FILENO, request.output, O_WRONLY);
  setup.stream(STDERR_FILENO, request.error, O_WRONLY);
  // Nothing of ours beyond the three streams: an inherited socket or pipe would let the
  // child, or anything it leaves running, read or write our channels after it is gone.
  if (const int rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1); rc != 0) {
    return std::unexpected(rc);
  }
  if (request.cwd) posix_spawn_file_actions_addchdir_np(&setup.actions, request.cwd->c_str());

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

  auto argv = pointers(request.argv);
  auto envp = pointers(request.environment);
  pid_t pid = -1;
  const int rc =
      request.program
          ? posix_spawn(&pid, request.program->c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data())
          : posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), envp.data());
  if (rc != 0) return std::unexpected(rc);
  return pid;
}

std::expected<pid_t, int> spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int stdout_fd) {
  return spawn(Spawn{.argv = argv, .environment = environment, .output = stdout_fd});
}

}  // namespace velmora::proc
