/*
 * Starts the swap script through /bin/sh as a detached process and can kill it again. The new
 * session made at the start gives the script its own process group, which stopSwapScript relies on
 * to signal the group by the script's id.
 */
#include "kit/update/swap_launch.hpp"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace velmora::kit::update {

std::expected<pid_t, int> startSwapScript(const QStringList& arguments) {
  std::vector<std::string> owned{"/bin/sh"};
  for (const QString& argument : arguments) owned.push_back(QFile::encodeName(argument).toStdString());
  std::vector<char*> argv;
  // A loop of its own, because growing `owned` could move the strings these pointers refer to.
  for (std::string& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // Ignored signals stay ignored across exec, so these two are reset for the script; the empty
  // mask below likewise undoes inherited blocking.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  // Returns the error number itself and does not report through errno.
  const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return std::unexpected(error);
  return pid;
}

void stopSwapScript(pid_t script) {
  // kill(-1) would signal every process it may, and kill(0) the app's own group.
  if (script <= 1) return;
  ::kill(-script, SIGKILL);
  ::waitpid(script, nullptr, 0);
}

}  // namespace velmora::kit::update
