/*
 * Suspends a coroutine on a one-shot timer that the cancel token can cut short.
 */
#include "kit/async/cancellable_sleep.hpp"

#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace velmora::kit::async {

QCoro::Task<bool> sleepUnlessCancelled(std::chrono::milliseconds duration, CancelToken cancel) {
  // Needed before subscribing: a token that has already fired would not run the callback, and the
  // full duration would pass.
  if (cancel.isCancelled()) co_return false;
  QTimer timer;
  timer.setSingleShot(true);
  // A cancel makes the timer fire at once.
  QTimer* wake = &timer;
  CancelToken::Subscription subscription = cancel.onCancel([wake] { wake->start(0); });
  timer.start(duration);
  co_await timer;
  co_return !cancel.isCancelled();
}

}  // namespace velmora::kit::async
