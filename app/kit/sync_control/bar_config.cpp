/*
 * Supplies the real clock, read in UTC, and timers driven by Qt's event loop.
 */
#include "kit/sync_control/bar_config.hpp"

#include <QTimer>

namespace velmora::kit::sync_control {
namespace {

class QtTicker final : public Ticker {
 public:
  QtTicker(std::chrono::milliseconds every, Repeat repeat, std::function<void()> tick) {
    timer_.setInterval(every);
    timer_.setSingleShot(repeat == Repeat::Once);
    // The timer is its own context object, so the tick runs on the timer's thread and the
    // connection ends with the ticker.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(tick));
    timer_.start();
  }

 private:
  QTimer timer_;
};

}  // namespace

QDateTime systemNow() { return QDateTime::currentDateTimeUtc(); }

std::unique_ptr<Ticker> startQtTicker(std::chrono::milliseconds every, Repeat repeat, std::function<void()> tick) {
  return std::make_unique<QtTicker>(every, repeat, std::move(tick));
}

}  // namespace velmora::kit::sync_control
