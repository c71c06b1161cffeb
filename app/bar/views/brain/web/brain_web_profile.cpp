#include "brain_web_profile.hpp"

#include <QWebEngineCookieStore>

#include "brain_request_gate.hpp"

namespace velmora::bar {

BrainWebProfile::BrainWebProfile(QObject* parent) : QObject(parent), profile_(new QQuickWebEngineProfile(this)) {
  // No storage name: nothing of the page is written to disk.
  profile_->setOffTheRecord(true);
  profile_->setHttpCacheType(QQuickWebEngineProfile::NoCache);
  profile_->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
  profile_->cookieStore()->setCookieFilter([](const QWebEngineCookieStore::FilterRequest&) { return false; });
  installGate();
}

void BrainWebProfile::setPort(int port) {
  if (port == port_) return;
  port_ = port;
  installGate();
}

void BrainWebProfile::setSecret(const QByteArray& secret) {
  if (secret == secret_) return;
  secret_ = secret;
  installGate();
}

void BrainWebProfile::installGate() {
  const bool complete = port_ > 0 && port_ <= 0xFFFF && !secret_.isEmpty();
  // An incomplete gate blocks every request.
  const kit::brain::PageOrigin origin{complete ? static_cast<quint16>(port_) : quint16{0}};
  profile_->setUrlRequestInterceptor(new BrainRequestGate(origin, complete ? secret_ : QByteArray(), profile_));
  armed_ = complete;
  emit armedChanged();
}

}  // namespace velmora::bar
