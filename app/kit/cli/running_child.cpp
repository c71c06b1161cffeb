#include "kit/cli/running_child.hpp"

#include <QTimer>

#include <sys/wait.h>

#include <csignal>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "velmora_proc/child.hpp"
#include "velmora_proc/drain.hpp"

namespace velmora::kit::cli {
namespace {

// Output waiting for the owner beyond this holds the drainer back, so a child that writes
// faster than the owner's thread reads cannot grow memory without bound.
constexpr qsizetype kBacklog = qsizetype{1} << 20;

struct Event {
  int pipe = -1;  // -1: the end
  QByteArray bytes;
  int status = 0;
  bool signalled = false;
};

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

// Rings from a helper thread; the owner's queued slot then takes what waits. Nothing but the
// ring crosses through Qt, whose locks ThreadSanitizer cannot see: the events themselves
// pass under our own lock.
class ChildBell : public QObject {
  Q_OBJECT

 signals:
  void rung();
};

// Shared by the owner and the two helpers; a queued delivery keeps it alive too.
struct RunningChild::State {
  State(proc::Child started, proc::StopSwitch switchOff, QObject* to, ChildBell* ring, ChildEvents handlers)
      : child(std::move(started)), stop(std::move(switchOff)), receiver(to), bell(ring), events(std::move(handlers)) {}

  // Set before the helpers start.
  proc::Child child;
  proc::StopSwitch stop;
  QObject* const receiver;
  ChildBell* const bell;  // lives as long as the helpers
  ChildEvents events;     // the receiver's thread only

  std::mutex lock;
  std::condition_variable changed;
  bool reaped = false;    // the pid may name someone else from now on
  bool drained = false;   // the drainer is done
  bool stopping = false;  // outputs are cut: nothing waits for the owner any more
  bool closed = false;    // the owner is gone: nothing more is handed on
  std::deque<Event> pending;
  qsizetype pendingBytes = 0;
  bool scheduled = false;  // a delivery is queued on the receiver's thread

  // Helper threads: queues an event for the receiver's thread.
  void post(Event event) {
    std::unique_lock guard(lock);
    if (event.pipe >= 0) changed.wait(guard, [&] { return stopping || pendingBytes < kBacklog; });
    if (closed) return;
    pendingBytes += event.bytes.size();
    pending.push_back(std::move(event));
    if (std::exchange(scheduled, true)) return;
    guard.unlock();
    emit bell->rung();
  }

  bool isClosed() {
    const std::lock_guard guard(lock);
    return closed;
  }

  // The receiver's thread: hands the queued events on, stopping as soon as a handler has
  // ended the owner.
  void deliver() {
    std::deque<Event> batch;
    {
      const std::lock_guard guard(lock);
      if (closed) return;
      batch.swap(pending);
      pendingBytes = 0;
      scheduled = false;
    }
    changed.notify_all();
    for (Event& event : batch) {
      if (isClosed()) return;
      if (event.pipe >= 0) {
        if (events.chunk) events.chunk(event.pipe, event.bytes);
      } else if (events.ended) {
        events.ended(event.status, event.signalled);
      }
    }
  }

  void drainOutputs() {
    proc::Stream streams[2] = {
        {child.output.get(), [this](std::string_view chunk) { post({0, QByteArray(chunk.data(), qsizetype(chunk.size()))}); }},
        {child.error.get(), [this](std::string_view chunk) { post({1, QByteArray(chunk.data(), qsizetype(chunk.size()))}); }},
    };
    proc::drain(streams, stop.watch_fd());
    child.output.reset();
    child.error.reset();
    {
      const std::lock_guard guard(lock);
      drained = true;
    }
    changed.notify_all();
  }

  void awaitEnd() {
    // Not reaped yet: while the ended child stays a zombie its group id stays ours.
    proc::await_end(child.pid);
    {
      std::unique_lock guard(lock);
      changed.wait_for(guard, outputGrace, [&] { return drained || stopping; });
      stopping = stopping || !drained;
    }
    changed.notify_all();
    stop.pull();
    int waitStatus = 0;
    {
      std::unique_lock guard(lock);
      changed.wait(guard, [&] { return drained; });
      proc::kill_group(child.pid, SIGKILL);
      waitStatus = proc::reap(child.pid);
      reaped = true;
    }
    const bool signalled = WIFSIGNALED(waitStatus);
    post({-1, {}, signalled ? WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus), signalled});
  }

  void signal(int number) {
    const std::lock_guard guard(lock);
    if (!reaped) proc::kill_group(child.pid, number);
  }

  void stopReading() {
    {
      const std::lock_guard guard(lock);
      stopping = true;
    }
    changed.notify_all();
    stop.pull();
  }
};

std::expected<std::unique_ptr<RunningChild>, QString> RunningChild::start(const QString& program,
                                                                           const QStringList& arguments,
                                                                           const Environment& environment,
                                                                           const QString& workingFolder,
                                                                           QObject* receiver, ChildEvents events) {
  if (auto problem = CLIEnvironment::tokenProblem(environment)) return std::unexpected(*problem);
  proc::Launch launch;
  launch.argv.push_back(program.toStdString());
  for (const QString& argument : arguments) launch.argv.push_back(argument.toStdString());
  launch.program = program.toStdString();
  for (const auto& [name, value] : environment) launch.environment.push_back((name + u'=' + value).toStdString());
  if (!workingFolder.isEmpty()) launch.cwd = workingFolder.toStdString();
  launch.error_pipe = true;

  auto stop = proc::StopSwitch::make();
  if (!stop) return std::unexpected(reason(stop.error()));
  auto child = proc::start(launch);
  if (!child) return std::unexpected(reason(child.error()));
  auto bell = std::make_unique<ChildBell>();
  auto state = std::make_shared<State>(std::move(*child), std::move(*stop), receiver, bell.get(), std::move(events));
  // Queued on the receiver: a delivery still waiting when it goes is dropped with it.
  QObject::connect(bell.get(), &ChildBell::rung, receiver, [state] { state->deliver(); }, Qt::QueuedConnection);
  std::unique_ptr<RunningChild> running(new RunningChild(state, std::move(bell)));
  try {
    running->drainer_ = std::thread([state] { state->drainOutputs(); });
    running->waiter_ = std::thread([state] { state->awaitEnd(); });
  } catch (const std::system_error& error) {
    return std::unexpected(QString::fromLocal8Bit(error.what()));  // the destructor ends the child
  }
  return running;
}

RunningChild::RunningChild(std::shared_ptr<State> state, std::unique_ptr<ChildBell> bell)
    : state_(std::move(state)), bell_(std::move(bell)) {}

RunningChild::~RunningChild() {
  {
    const std::lock_guard guard(state_->lock);
    state_->closed = true;
    state_->stopping = true;
    if (!state_->reaped) proc::kill_group(state_->child.pid, SIGKILL);
  }
  state_->changed.notify_all();
  state_->stop.pull();
  if (drainer_.joinable()) drainer_.join();
  if (waiter_.joinable()) {
    waiter_.join();
  } else {
    // The waiter never started: the child is reaped here.
    const std::lock_guard guard(state_->lock);
    if (!state_->reaped) proc::reap(state_->child.pid);
    state_->reaped = true;
  }
}

bool RunningChild::isRunning() const {
  const std::lock_guard guard(state_->lock);
  return !state_->reaped;
}

void RunningChild::signal(int number) { state_->signal(number); }

void RunningChild::stopReading() { state_->stopReading(); }

void RunningChild::terminate(std::chrono::milliseconds grace) {
  state_->signal(SIGTERM);
  QTimer::singleShot(grace, state_->receiver, [weak = std::weak_ptr(state_)] {
    if (const auto state = weak.lock()) state->signal(SIGKILL);
  });
}

}  // namespace velmora::kit::cli

#include "running_child.moc"
