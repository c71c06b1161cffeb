/*
 * Owns the forwarder behind one web view and passes the view's navigations on for a routing
 * decision. Setting the access opens the forwarder, from which the address, port and secret are
 * then read. An outside link can take two steps: a CheckLink route emits the target, and the
 * view's answer returns through linkChecked. The same browser gate goes into every step and also
 * receives the user's acts.
 */
#include "views/brain/brain_profile.hpp"

#include <cmath>

namespace velmora::bar {

BrainProfile::BrainProfile(QObject* parent) : QObject(parent) {}

BrainProfile::~BrainProfile() {
  // The view goes first: its outstanding requests end at a closed port.
  forwarder_.reset();
}

void BrainProfile::setAccess(kit::brain::BrainAccess* access) {
  // Once a forwarder is open the access is settled: a later call, even with null, changes nothing.
  if (access == access_ || forwarder_) return;
  access_ = access;
  if (!access_) return;
  forwarder_ = access_->openForwarder();
  emit readyChanged();
}

QUrl BrainProfile::entryUrl() const {
  return forwarder_ ? kit::brain::BrainWeb::entryURL(forwarder_->origin()) : QUrl();
}

int BrainProfile::port() const { return forwarder_ ? forwarder_->origin().port : 0; }

QByteArray BrainProfile::secret() const { return forwarder_ ? forwarder_->secret() : QByteArray(); }

void BrainProfile::userActed() { browser_.userActed(); }

void BrainProfile::userActedOtherwise() { browser_.userActedOtherwise(); }

bool BrainProfile::followNavigation(const QUrl& target, bool linkClicked) {
  // The access is a guarded pointer that can become null while the forwarder is still held; the
  // navigation is then refused.
  if (!access_ || !forwarder_) return false;
  const auto route = access_->followNavigation(target, forwarder_->origin(), browser_, linkClicked);
  if (route == kit::brain::BrainAccess::Route::CheckLink) emit linkToCheck(target);
  return route == kit::brain::BrainAccess::Route::Stay;
}

void BrainProfile::requestNewWindow(const QUrl& target, bool userInitiated) {
  if (!access_ || !forwarder_) return;
  const auto route = access_->requestNewWindow(target, forwarder_->origin(), browser_, userInitiated);
  if (route == kit::brain::BrainAccess::Route::CheckLink) emit linkToCheck(target);
}

void BrainProfile::linkChecked(const QUrl& target, const QString& actedOn, double msSinceAct) {
  if (!access_ || !forwarder_) return;
  // No time, or none that makes sense, counts as no act.
  const auto sinceAct = msSinceAct >= 0 && msSinceAct < 1e9
                            ? std::chrono::milliseconds(static_cast<qint64>(std::ceil(msSinceAct)))
                            : std::chrono::milliseconds(-1);
  // The age is rounded up, so 12.3 ms is passed as 13; NaN fails both comparisons and becomes -1.
  access_->openIfActedOn(target, forwarder_->origin(), actedOn, sinceAct, browser_);
}

}  // namespace velmora::bar
