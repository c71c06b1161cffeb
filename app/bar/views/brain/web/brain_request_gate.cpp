/*
 * Blocks requests outside the forwarder's origin and adds the secret header to the others; port 0
 * means there is no origin yet, so everything is blocked.
 */
#include "brain_request_gate.hpp"

#include "kit/brain/forward_plan.hpp"

namespace velmora::bar {

BrainRequestGate::BrainRequestGate(kit::brain::PageOrigin origin, QByteArray secret, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), origin_(origin), secret_(std::move(secret)) {}

void BrainRequestGate::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (origin_.port == 0 || !origin_.holds(info.requestUrl())) {
    info.block(true);
    return;
  }
  info.setHttpHeader(kit::brain::kSecretHeader.toByteArray(), secret_);
}

}  // namespace velmora::bar
