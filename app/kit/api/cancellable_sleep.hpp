#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>

#include "kit/api/cancel_token.hpp"

namespace velmora::kit {

// Sleeps on the event loop; false when the token fired first (or had fired already).
QCoro::Task<bool> sleepUnlessCancelled(std::chrono::milliseconds duration, CancelToken cancel);

}  // namespace velmora::kit
