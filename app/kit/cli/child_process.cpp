/*
 * Starts a program with its output and error streams on two pipes and reports what it writes and
 * how it ends through callbacks. After a successful spawn, three detached threads run: one drains
 * each pipe, and one waits for the exit. The callbacks therefore come from different threads, and
 * the exit may be reported before the last chunk. A lock shared by awaitExit, isRunning and
 * terminate guards the exited flag.
 */
#include "kit/cli/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace velmora::kit::cli {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
};

std::expected<Pipe, int> makePipe() {
  int fds[2];
  // Close-on-exec keeps these descriptors out of other programs started meanwhile; a stray write
  // end there would hold back end of file.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errno);
  return Pipe{fds[0], fds[1]};
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads until end of file, handing each chunk on, then an empty chunk.
void drain(int fd, int pipe, const ChildCallbacks& callbacks) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read error ends the loop just as end of file does, so the closing empty chunk is sent
    // either way.
    if (n <= 0) break;
    callbacks.onChunk(pipe, QByteArray(buffer, static_cast<qsizetype>(n)));
  }
  ::close(fd);
  callbacks.onChunk(pipe, QByteArray());
}

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

std::expected<std::shared_ptr<ChildProcess>, QString> ChildProcess::start(const QString& program,
                                                                           const QStringList& arguments,
                                                                           const Environment& environment,
                                                                           const QString& workingFolder,
                                                                           ChildCallbacks callbacks,
                                                                           ChildGroup group) {
  auto out = makePipe();
  if (!out) return std::unexpected(reason(out.error()));
  auto err = makePipe();
  if (!err) {
    closeFd(out->read);
    closeFd(out->write);
    return std::unexpected(reason(err.error()));
  }

  std::vector<std::string> storage;
  storage.reserve(1 + arguments.size() + environment.size());
  storage.push_back(program.toStdString());
  for (const QString& argument : arguments) storage.push_back(argument.toStdString());
  const std::size_t argumentCount = storage.size();
  for (const auto& [name, value] : environment) storage.push_back((name + u'=' + value).toStdString());
  // Pointers are taken only once storage is complete, because a growing vector could move the
  // strings and leave them dangling.
  std::vector<char*> argv, envp;
  for (std::size_t i = 0; i < storage.size(); ++i) (i < argumentCount ? argv : envp).push_back(storage[i].data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 lack close-on-exec, so streams 1 and 2 survive into the program while
  // the original pipe ends close.
  posix_spawn_file_actions_adddup2(&actions, out->write, 1);
  posix_spawn_file_actions_adddup2(&actions, err->write, 2);
  const std::string folder = workingFolder.toStdString();
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Ignored signals and the signal mask are inherited across exec. Resetting them lets SIGPIPE end
  // the child, and lets SIGTERM reach it unblocked.
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (group == ChildGroup::Own) {
    // Group 0 means a new group numbered by the child's own pid, which is why terminate() can
    // signal -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attributes, flags);

  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent must drop its write ends, or drain() would never see end of file.
  closeFd(out->write);
  closeFd(err->write);
  // posix_spawn returns the error number itself and doesn't report it through errno.
  if (spawned != 0) {
    closeFd(out->read);
    closeFd(err->read);
    return std::unexpected(reason(spawned));
  }

  std::shared_ptr<ChildProcess> child(new ChildProcess());
  // Set before the threads start, because awaitExit reads pid_ without the lock.
  child->pid_ = pid;
  child->leadsGroup_ = group == ChildGroup::Own;
  std::thread(drain, out->read, 0, callbacks).detach();
  std::thread(drain, err->read, 1, callbacks).detach();
  // The captured pointer keeps the object alive until the exit is reported, even if the caller
  // lets go of it.
  std::thread([child, callbacks] { child->awaitExit(callbacks); }).detach();
  return child;
}

void ChildProcess::awaitExit(ChildCallbacks callbacks) {
  // Waited for without reaping first, so that terminate() never signals a reused pid.
  siginfo_t info{};
  // Blocks without the lock, so isRunning() and terminate() stay usable while the child runs.
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  int raw = 0;
  {
    // Reaping and setting the flag form one step under the lock, so terminate() sees either an
    // unreaped child or exited_.
    const std::lock_guard guard(lock_);
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    exited_ = true;
  }
  // Gives the signal number for a killed child, so one ended by SIGTERM reports 15, and otherwise
  // the exit code.
  const int status = WIFSIGNALED(raw) ? WTERMSIG(raw) : WEXITSTATUS(raw);
  callbacks.onExit(status);
}

bool ChildProcess::isRunning() const {
  const std::lock_guard guard(lock_);
  return !exited_;
}

void ChildProcess::terminate() {
  const std::lock_guard guard(lock_);
  // The unreaped leader keeps its group id from being reused.
  if (!exited_) ::kill(leadsGroup_ ? -pid_ : pid_, SIGTERM);
}

}  // namespace velmora::kit::cli
