#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace velmora::kit::update {

// When the automatic checks fall due: 10 s after start, then 6 h after the previous check
// ended, counted on a clock that keeps running while the computer sleeps. A timer that does
// not count suspended time only wakes the schedule (at most every `tick`), which then reads
// that clock, so a check overdue after a resume runs on the next wake-up.
class UpdateSchedule : public QObject {
  Q_OBJECT

 public:
  using Clock = std::function<std::chrono::milliseconds()>;
  static constexpr std::chrono::milliseconds firstDelay{10'000};
  static constexpr std::chrono::milliseconds interval{21'600'000};

  explicit UpdateSchedule(Clock clock, std::chrono::milliseconds tick = std::chrono::seconds(60),
                          QObject* parent = nullptr);

  // Counts the first delay from now.
  void start();
  // A check ended: the next one falls due one interval from now.
  void checkEnded();

  // CLOCK_BOOTTIME: monotonic, and counting suspended time.
  static std::chrono::milliseconds bootClock();

 signals:
  // Not again until checkEnded().
  void due();

 private:
  void arm();
  void wake();

  Clock clock_;
  std::chrono::milliseconds tick_;
  std::chrono::milliseconds dueAt_{0};
  QTimer timer_;
};

}  // namespace velmora::kit::update
