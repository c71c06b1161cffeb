#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// The sync controller's constants, its clock and its timers, handed in so that tests can
// run its schedule without waiting.
namespace velmora::kit::sync_control {

struct BarConfig {
  std::chrono::milliseconds scheduleTick{60'000};    // the scheduled-sync timer
  double scheduleInterval = 900;                     // seconds between scheduled full syncs
  std::chrono::milliseconds flushTick{15'000};       // the live-sync timer
  double watcherLatency = 3;                         // seconds the watcher gathers changes
  double idle = 120;                                 // seconds a transcript must be quiet
  double uploadNoticeInterval = 600;                 // seconds between upload notifications
  double errorNoticeInterval = 1800;                 // seconds between the same failure's notifications
  std::chrono::milliseconds signInSyncWait{10'000};  // longest wait for the sign-in's adoption
  // A sync that found another one running (a terminal's) is asked for again after this.
  std::chrono::milliseconds anotherSyncRetry{60'000};
  // How long one run of the program may take before it is stopped: a sync may upload for a
  // long while and `login` waits for the user in the browser; the other commands answer at once.
  std::chrono::milliseconds longRunDeadline{std::chrono::hours(1)};
  std::chrono::milliseconds commandDeadline{std::chrono::minutes(10)};
};

using Clock = std::function<QDateTime()>;
QDateTime systemNow();

// A running timer: it stops when destroyed. Never destroy one from inside its own tick.
class Ticker {
 public:
  virtual ~Ticker() = default;
};
enum class Repeat { Yes, Once };
using StartTicker =
    std::function<std::unique_ptr<Ticker>(std::chrono::milliseconds every, Repeat repeat, std::function<void()> tick)>;
// QTimer on the calling thread's event loop.
std::unique_ptr<Ticker> startQtTicker(std::chrono::milliseconds every, Repeat repeat, std::function<void()> tick);

}  // namespace velmora::kit::sync_control
