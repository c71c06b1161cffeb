/*
 * Passes one time stamp along: userActed() sets it, admit() hands it on while it is at most a
 * second old, and isAdmittedAct() compares the page's reading of the act's age with the one handed
 * on.
 */
#include "kit/brain/browser_gate.hpp"

namespace velmora::kit::brain {

BrowserGate::BrowserGate(Clock clock) : clock_(std::move(clock)) {}

void BrowserGate::userActed() { act_ = clock_(); }

void BrowserGate::userActedOtherwise() { act_.reset(); }

bool BrowserGate::admit(bool startedByUser) {
  if (!startedByUser || !act_) return false;
  const bool fresh = clock_() - *act_ <= kActLasts;
  if (fresh) admitted_ = act_;
  act_.reset();  // a stale act is gone too
  return fresh;
}

bool BrowserGate::isAdmittedAct(std::chrono::milliseconds sinceAct) {
  // A negative age means the page saw no act, and leaves the admitted one in place.
  if (!admitted_ || sinceAct < sinceAct.zero()) return false;
  const auto sinceAdmitted = clock_() - *admitted_;
  admitted_.reset();
  return sinceAct <= sinceAdmitted + kClockSlack;
}

}  // namespace velmora::kit::brain
