#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <thread>

#include "kit/cli/cli_environment.hpp"

// One started child program, looked after on two helper threads (one drains its standard
// output and error, one awaits its end) that this object joins when it goes. What they
// see reaches the owner in order as queued calls on the thread of `receiver`; nothing is
// handed on once the object is gone. The child leads a process group of its own, gets
// SIGPIPE at its default, the null device as standard input and only descriptors 0-2.
namespace velmora::kit::cli {

struct ChildEvents {
  // A chunk of standard output (pipe 0) or standard error (pipe 1).
  std::function<void(int pipe, const QByteArray& chunk)> chunk;
  // Once, after the last chunk: the exit status, or with `signalled` the number of the
  // signal that ended the child. Outputs still held open (by something the child left
  // running) are cut off a short grace after its end; what is left of its group is then killed.
  std::function<void(int status, bool signalled)> ended;
};

class ChildBell;

class RunningChild {
 public:
  // How long the outputs may stay open once the child itself has ended.
  static constexpr std::chrono::milliseconds outputGrace{2000};

  // Called on the receiver's thread. The system's reason when the child cannot be started
  // (or a token in `environment` is too long to hand over); no event comes then. `receiver`
  // must outlive the returned object.
  static std::expected<std::unique_ptr<RunningChild>, QString> start(const QString& program,
                                                                     const QStringList& arguments,
                                                                     const Environment& environment,
                                                                     const QString& workingFolder, QObject* receiver,
                                                                     ChildEvents events);
  // Kills the child's whole group if it is still there, then joins the helpers.
  ~RunningChild();
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;

  bool isRunning() const;
  // `signal` to the child's whole group while the child has not been reaped; nothing afterwards.
  void signal(int signal);
  // SIGTERM to the group now and SIGKILL after `grace` (on the receiver's event loop)
  // unless the child has ended by then.
  void terminate(std::chrono::milliseconds grace);
  // Closes our ends of its outputs: a child still writing gets a broken pipe, and whatever
  // was read but not yet handed on may still come.
  void stopReading();

  struct State;

 private:
  RunningChild(std::shared_ptr<State> state, std::unique_ptr<ChildBell> bell);
  std::shared_ptr<State> state_;
  std::unique_ptr<ChildBell> bell_;
  std::thread drainer_;
  std::thread waiter_;
};

}  // namespace velmora::kit::cli
