#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>

#include "kit/async/cancel_token.hpp"

namespace velmora::kit::async {

// Sleeps on the event loop; false when the token fired first (or had fired already).
QCoro::Task<bool> sleepUnlessCancelled(std::chrono::milliseconds duration, CancelToken cancel);

}  // namespace velmora::kit::async
