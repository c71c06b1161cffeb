#include "proc/run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <system_error>

namespace velmora::proc {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kChunk = 8192;

// What the helper threads share with the caller: how many readers reached their end, and
// the pipe whose closing tells every helper to give up.
struct Shared {
  std::mutex mutex;
  std::condition_variable changed;
  int readers_done = 0;
  fs::UniqueFd stop_read;
  fs::UniqueFd stop_write;

  void reader_finished() {
    {
      std::lock_guard lock(mutex);
      ++readers_done;
    }
    changed.notify_all();
  }
};

// Waits until `fd` is ready for `events` or the stop pipe closes; false on stop or error.
bool ready(int fd, short events, int stop_fd) {
  for (;;) {
    pollfd watch[2] = {{fd, events, 0}, {stop_fd, POLLIN, 0}};
    const int n = ::poll(watch, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || watch[1].revents != 0) return false;
    return true;
  }
}

// Keeps each chunk that still fits under the cap whole; a chunk that does not is dropped
// and marks the buffer truncated. Reads to the end so the child is never held up.
void drain(const std::shared_ptr<fs::UniqueFd>& pipe, std::string& into, bool& truncated, std::size_t cap, Shared& shared) {
  char chunk[kChunk];
  while (ready(pipe->get(), POLLIN, shared.stop_read.get())) {
    const ssize_t n = ::read(pipe->get(), chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    const auto size = static_cast<std::size_t>(n);
    if (into.size() + size <= cap) {
      into.append(chunk, size);
    } else {
      truncated = true;
    }
  }
  pipe->reset();
  shared.reader_finished();
}

// Writes the whole text unless the child stops reading; a closed pipe (EPIPE) is no error
// of ours. Closing the pipe tells the child its input is complete.
void feed(const std::shared_ptr<fs::UniqueFd>& pipe, const std::string& text, Shared& shared) {
  // SIGPIPE from a write is sent to the writing thread: held back here, it can never end a
  // host process that has not ignored it, and dies with the thread.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  ::fcntl(pipe->get(), F_SETFL, ::fcntl(pipe->get(), F_GETFL) | O_NONBLOCK);
  std::size_t written = 0;
  while (written < text.size() && ready(pipe->get(), POLLOUT, shared.stop_read.get())) {
    const ssize_t n = ::write(pipe->get(), text.data() + written, text.size() - written);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) break;
    written += static_cast<std::size_t>(n);
  }
  pipe->reset();
}

// Observes the child's end without reaping it: while it stays a zombie its process
// group's id cannot be handed to anyone else, so the group kill cannot miss.
enum class Look { Running, Ended, Failed };
Look look(pid_t pid) {
  siginfo_t info{};
  for (;;) {
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
      return info.si_pid == pid ? Look::Ended : Look::Running;
    }
    if (errno != EINTR) return Look::Failed;
  }
}

// A pipe end handed to a helper; it closes when the helper (or a helper never started) lets go.
std::shared_ptr<fs::UniqueFd> owned(fs::UniqueFd& fd) { return std::make_shared<fs::UniqueFd>(std::move(fd)); }

int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The child, its helpers and their pipes, torn down together on every path.
class Session {
 public:
  explicit Session(Child child) : child_(std::move(child)) {}
  ~Session() { finish(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Shared& shared() { return shared_; }
  Child& child() { return child_; }
  std::thread& add_thread() { return threads_[thread_count_++]; }

  // Kills what is left of the group, stops and joins the helpers, reaps the child.
  int finish() {
    if (finished_) return status_;
    finished_ = true;
    ::kill(-child_.pid, SIGKILL);
    shared_.stop_write.reset();
    for (int i = 0; i < thread_count_; ++i) {
      if (threads_[i].joinable()) threads_[i].join();
    }
    status_ = reap(child_.pid);
    return status_;
  }

 private:
  Child child_;
  Shared shared_;
  std::thread threads_[3];
  int thread_count_ = 0;
  bool finished_ = false;
  int status_ = 0;
};

}  // namespace

ThreadStarter system_threads() {
  return [](std::thread& thread, std::function<void()> body) {
    try {
      thread = std::thread(std::move(body));
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  };
}

bool Ended::exited_zero() const { return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0; }

int Ended::exit_code() const { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

std::expected<Ended, RunFailure> run(Run request) {
  request.launch.input_pipe = request.input.has_value();
  int stop_fds[2];
  if (::pipe2(stop_fds, O_CLOEXEC) != 0) return std::unexpected(RunFailure::NotStarted);
  fs::UniqueFd stop_read(stop_fds[0]);
  fs::UniqueFd stop_write(stop_fds[1]);

  // Declared before the session: its helpers write here until the session joins them.
  Ended ended;
  bool error_truncated = false;
  auto child = start(request.launch);
  if (!child) return std::unexpected(RunFailure::NotStarted);
  Session session(std::move(*child));
  Shared& shared = session.shared();
  shared.stop_read = std::move(stop_read);
  shared.stop_write = std::move(stop_write);

  int readers = 0;
  bool started = true;
  if (request.input) {
    started = request.threads(session.add_thread(), [pipe = owned(session.child().input), &text = *request.input,
                                                  &shared] { feed(pipe, text, shared); });
  }
  if (started) {
    started = request.threads(session.add_thread(),
                           [pipe = owned(session.child().output), &ended, cap = request.output_cap, &shared] {
                             drain(pipe, ended.output, ended.output_truncated, cap, shared);
                           });
    readers += started ? 1 : 0;
  }
  if (started && session.child().error) {
    started = request.threads(session.add_thread(),
                           [pipe = owned(session.child().error), &ended, &error_truncated, cap = request.error_cap,
                            &shared] { drain(pipe, ended.error, error_truncated, cap, shared); });
    readers += started ? 1 : 0;
  }
  if (!started) return std::unexpected(RunFailure::NotStarted);

  const auto deadline = Clock::now() + request.deadline;
  bool exited = false;
  for (;;) {
    if (!exited) {
      const Look state = look(session.child().pid);
      if (state == Look::Failed) return std::unexpected(RunFailure::WaitFailed);
      exited = state == Look::Ended;
    }
    std::unique_lock lock(shared.mutex);
    if (exited && shared.readers_done == readers) break;
    lock.unlock();
    if (request.stop && request.stop()) return std::unexpected(RunFailure::Stopped);
    const auto now = Clock::now();
    if (now >= deadline) return std::unexpected(RunFailure::TimedOut);
    lock.lock();
    const int seen = shared.readers_done;
    shared.changed.wait_until(lock, std::min(deadline, now + request.tick), [&] { return shared.readers_done != seen; });
  }
  ended.wait_status = session.finish();
  return ended;
}

}  // namespace velmora::proc
