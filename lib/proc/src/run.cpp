#include "velmora_proc/run.hpp"

#include <sys/wait.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <system_error>

#include "velmora_proc/drain.hpp"

namespace velmora::proc {
namespace {

using Clock = std::chrono::steady_clock;

// What the reader threads tell the caller: how many reached their end.
struct Readers {
  std::mutex mutex;
  std::condition_variable changed;
  int done = 0;

  void finished() {
    {
      std::lock_guard lock(mutex);
      ++done;
    }
    changed.notify_all();
  }
};

// Keeps each chunk that still fits under the cap whole; a chunk that does not is dropped
// and marks the buffer truncated. Reads to the end so the child is never held up.
void drain_into(const std::shared_ptr<UniqueFd>& pipe, std::string& into, bool& truncated, std::size_t cap,
                int stop_fd, Readers& readers) {
  Stream stream{pipe->get(), [&](std::string_view chunk) {
                  if (into.size() + chunk.size() <= cap) {
                    into.append(chunk);
                  } else {
                    truncated = true;
                  }
                }};
  drain(std::span(&stream, 1), stop_fd);
  pipe->reset();
  readers.finished();
}

// A pipe end handed to a helper; it closes when the helper (or a helper never started) lets go.
std::shared_ptr<UniqueFd> owned(UniqueFd& fd) { return std::make_shared<UniqueFd>(std::move(fd)); }

// The child, its helpers and their pipes, torn down together on every path.
class Session {
 public:
  Session(Child child, StopSwitch stop) : child_(std::move(child)), stop_(std::move(stop)) {}
  ~Session() { finish(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Readers& readers() { return readers_; }
  Child& child() { return child_; }
  int stop_fd() const { return stop_.watch_fd(); }
  std::thread& add_thread() { return threads_[thread_count_++]; }

  // Kills what is left of the group, stops and joins the helpers, reaps the child.
  int finish() {
    if (finished_) return status_;
    finished_ = true;
    kill_group(child_.pid, SIGKILL);
    stop_.pull();
    for (int i = 0; i < thread_count_; ++i) {
      if (threads_[i].joinable()) threads_[i].join();
    }
    status_ = reap(child_.pid);
    return status_;
  }

 private:
  Child child_;
  StopSwitch stop_;
  Readers readers_;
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

int Ended::exit_code() const { return proc::exit_code(wait_status); }

std::expected<Ended, RunFailure> run(Run request) {
  request.launch.input_pipe = request.input.has_value();
  auto stop = StopSwitch::make();
  if (!stop) return std::unexpected(RunFailure::NotStarted);

  // Declared before the session: its helpers write here until the session joins them.
  Ended ended;
  bool error_truncated = false;
  auto child = start(request.launch);
  if (!child) return std::unexpected(RunFailure::NotStarted);
  Session session(std::move(*child), std::move(*stop));
  Readers& readers = session.readers();
  const int stop_fd = session.stop_fd();

  int reader_count = 0;
  bool started = true;
  if (request.input) {
    started = request.threads(session.add_thread(),
                              [pipe = owned(session.child().input), &text = *request.input, stop_fd] {
                                feed(pipe->get(), text, stop_fd);
                              });
  }
  if (started) {
    started = request.threads(session.add_thread(), [pipe = owned(session.child().output), &ended,
                                                     cap = request.output_cap, stop_fd, &readers] {
      drain_into(pipe, ended.output, ended.output_truncated, cap, stop_fd, readers);
    });
    reader_count += started ? 1 : 0;
  }
  if (started && session.child().error) {
    started = request.threads(session.add_thread(), [pipe = owned(session.child().error), &ended, &error_truncated,
                                                     cap = request.error_cap, stop_fd, &readers] {
      drain_into(pipe, ended.error, error_truncated, cap, stop_fd, readers);
    });
    reader_count += started ? 1 : 0;
  }
  if (!started) return std::unexpected(RunFailure::NotStarted);

  const auto deadline = Clock::now() + request.deadline;
  auto limit = deadline;  // the deadline, or the end of the grace once the child has ended
  bool exited = false;
  for (;;) {
    if (!exited) {
      const State state = look(session.child().pid);
      if (state == State::Failed) return std::unexpected(RunFailure::WaitFailed);
      exited = state == State::Ended;
      if (exited) limit = std::min(deadline, Clock::now() + request.grace);
    }
    std::unique_lock lock(readers.mutex);
    if (exited && readers.done == reader_count) break;
    lock.unlock();
    if (request.stop && request.stop()) return std::unexpected(RunFailure::Stopped);
    const auto now = Clock::now();
    if (now >= limit) {
      if (limit == deadline) return std::unexpected(RunFailure::TimedOut);
      break;  // the child is done; whatever still holds its outputs is cut off
    }
    lock.lock();
    const int seen = readers.done;
    readers.changed.wait_until(lock, std::min(limit, now + request.tick), [&] { return readers.done != seen; });
  }
  ended.wait_status = session.finish();
  return ended;
}

}  // namespace velmora::proc
