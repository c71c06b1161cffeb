#include "kit/brain/browser_gate.hpp"

namespace velmora::kit::brain {

BrowserGate::BrowserGate(Clock clock) : clock_(std::move(clock)) {}

void BrowserGate::userActed() { act_ = clock_(); }

bool BrowserGate::admit(bool startedByUser) {
  if (!startedByUser || !act_) return false;
  const bool fresh = clock_() - *act_ <= kActLasts;
  act_.reset();  // a stale act is gone too
  return fresh;
}

}  // namespace velmora::kit::brain
