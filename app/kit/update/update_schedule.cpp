/*
 * Turns a stored deadline into a signal: start() or checkEnded() sets it, arm() waits for part of
 * the time left, and wake() signals or arms again.
 */
#include "kit/update/update_schedule.hpp"

#include <algorithm>
#include <ctime>

namespace velmora::kit::update {

UpdateSchedule::UpdateSchedule(Clock clock, std::chrono::milliseconds tick, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), tick_(tick) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &UpdateSchedule::wake);
}

void UpdateSchedule::start() {
  dueAt_ = clock_() + firstDelay;
  arm();
}

void UpdateSchedule::checkEnded() {
  dueAt_ = clock_() + interval;
  arm();
}

void UpdateSchedule::arm() {
  // A deadline already passed gives zero, not a negative wait. With 150 s left and a 60 s tick,
  // the waits are 60, 60 and 30 s.
  const auto left = std::max(dueAt_ - clock_(), std::chrono::milliseconds(0));
  timer_.start(std::min(left, tick_));
}

void UpdateSchedule::wake() {
  if (clock_() >= dueAt_) {
    emit due();
    return;
  }
  arm();
}

std::chrono::milliseconds UpdateSchedule::bootClock() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace velmora::kit::update
