#include "views/brain/brain_profile.hpp"

#include <QQuickWebEngineProfile>
#include <QWebEngineCookieStore>

#include "views/brain/brain_request_gate.hpp"

namespace velmora::bar {

BrainProfile::BrainProfile(QObject* parent) : QObject(parent), profile_(new QQuickWebEngineProfile(this)) {
  // No storage name: nothing of the page is written to disk.
  profile_->setOffTheRecord(true);
  profile_->setHttpCacheType(QQuickWebEngineProfile::NoCache);
  profile_->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
  profile_->cookieStore()->setCookieFilter([](const QWebEngineCookieStore::FilterRequest&) { return false; });
  // Until the forwarder is there, nothing at all leaves the view.
  profile_->setUrlRequestInterceptor(new BrainRequestGate({}, {}, profile_));
}

BrainProfile::~BrainProfile() {
  // The view goes first: its outstanding requests end at a closed port.
  forwarder_.reset();
}

void BrainProfile::setAccess(kit::brain::BrainAccess* access) {
  if (access == access_ || forwarder_) return;
  access_ = access;
  if (!access_) return;
  forwarder_ = access_->openForwarder();
  if (!forwarder_) {
    emit readyChanged();
    return;
  }
  profile_->setUrlRequestInterceptor(new BrainRequestGate(forwarder_->origin(), forwarder_->secret(), profile_));
  emit readyChanged();
}

QUrl BrainProfile::entryUrl() const {
  return forwarder_ ? kit::brain::BrainWeb::entryURL(forwarder_->origin()) : QUrl();
}

bool BrainProfile::followNavigation(const QUrl& target) {
  return access_ && forwarder_ && access_->followNavigation(target, forwarder_->origin());
}

void BrainProfile::requestNewWindow(const QUrl& target) {
  if (access_ && forwarder_) access_->requestNewWindow(target, forwarder_->origin());
}

}  // namespace velmora::bar
