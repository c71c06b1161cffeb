#include "bounded_call.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace velmora_keyring {
namespace {

using Clock = std::chrono::steady_clock;

// How often the caller's stop is asked, and how long a call given up may take to end
// before it is left running: both well inside the second a stop is allowed.
constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr auto kGrace = std::chrono::milliseconds(200);

// What the caller and the call's thread share; whichever lets go last frees it.
struct Call {
  explicit Call(const SecretLibrary& lib) : unref(lib.object_unref), cancellable(lib.cancellable_new()) {}
  ~Call() { unref(cancellable); }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  decltype(&::g_object_unref) unref;
  GCancellable* cancellable;
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
};

Ending wait(Call& call, const Bounds& bounds) {
  const auto deadline = Clock::now() + bounds.limit;
  std::unique_lock guard(call.lock);
  for (;;) {
    if (call.done) return Ending::Answered;
    if (bounds.stop) {
      guard.unlock();
      const bool stop = bounds.stop();
      guard.lock();
      if (call.done) return Ending::Answered;
      if (stop) return Ending::Stopped;
    }
    const auto now = Clock::now();
    if (now >= deadline) return Ending::OutOfTime;
    call.ended.wait_until(guard, bounds.stop ? std::min(now + kPoll, deadline) : deadline);
  }
}

// Cancelled, libsecret ends a pending D-Bus call at once, but an open unlock prompt is
// dismissed by a new call made on the cancelling thread, whose answer is delivered on that
// thread's default main context. That context is a private one nobody runs, so the answer
// never lands on a thread that does not expect it (the app's GUI thread runs the global
// one); the prompt's own end still reaches the call's thread.
void cancel(const SecretLibrary& lib, GCancellable* cancellable) {
  GMainContext* quiet = lib.main_context_new();
  lib.main_context_push_thread_default(quiet);
  lib.cancellable_cancel(cancellable);
  lib.main_context_pop_thread_default(quiet);
  lib.main_context_unref(quiet);
}

}  // namespace

Ending run_within(const SecretLibrary& lib, const Bounds& bounds, std::function<void(GCancellable*)> work) {
  // A caller already stopping (a queue of calls at quit) does not start another.
  if (bounds.stop && bounds.stop()) return Ending::Stopped;
  auto call = std::make_shared<Call>(lib);
  std::thread thread;
  try {
    thread = std::thread([call, work = std::move(work)] {
      work(call->cancellable);
      {
        const std::lock_guard guard(call->lock);
        call->done = true;
      }
      call->ended.notify_all();
    });
  } catch (const std::system_error&) {
    return Ending::NotStarted;
  }
  const Ending ending = wait(*call, bounds);
  if (ending != Ending::Answered) {
    cancel(lib, call->cancellable);
    std::unique_lock guard(call->lock);
    if (!call->ended.wait_for(guard, kGrace, [&call] { return call->done; })) {
      // libsecret did not let go (a prompt, a daemon that never answers): the thread ends when
      // it does, or with the process, holding only what it shares with nobody but `call`.
      guard.unlock();
      thread.detach();
      return ending;
    }
  }
  thread.join();
  return ending;
}

}  // namespace velmora_keyring
