#pragma once

#include <QByteArray>
#include <QWebEngineUrlRequestInterceptor>

#include "kit/brain/brain_web.hpp"

namespace velmora::bar {

// The Brain web view's only way out: requests for its forwarder's origin carry the
// forwarder's secret, every other request is blocked. Holds copies only, so it may be
// asked from any thread.
class BrainRequestGate final : public QWebEngineUrlRequestInterceptor {
 public:
  BrainRequestGate(kit::brain::PageOrigin origin, QByteArray secret, QObject* parent = nullptr);

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  const kit::brain::PageOrigin origin_;
  const QByteArray secret_;
};

}  // namespace velmora::bar
