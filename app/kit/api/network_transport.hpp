#pragma once

#include <memory>

#include "kit/api/http_transport.hpp"

namespace velmora::kit::api {

// Sends over the network through one QNetworkAccessManager, made on the calling (main)
// thread and shared by every client: no User-Agent of ours (Qt itself always adds its
// generic "Mozilla/5.0"), a cookie jar that keeps nothing, and a request carrying a token
// follows redirects only within its origin. A reply is an HTTP reply only when it arrived
// whole: any failure of the exchange is a network failure, whatever status came before it.
class NetworkTransport final : public HTTPTransport {
 public:
  // A reply body longer than this is refused, and not read further.
  static constexpr qint64 maxReplyBody = qint64{64} << 20;

  NetworkTransport();
  ~NetworkTransport() override;
  NetworkTransport(const NetworkTransport&) = delete;
  NetworkTransport& operator=(const NetworkTransport&) = delete;

  QCoro::Task<TransportResult> send(HTTPRequest request, async::CancelToken cancel) override;

 private:
  struct Network;  // keeps QtNetwork out of this header
  std::unique_ptr<Network> network_;
  // Set false first when this goes, so a request resumed by the abort touches nothing of ours.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora::kit::api
