#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <expected>
#include <iosfwd>
#include <variant>

#include "kit/async/cancel_token.hpp"
#include "kit/api/failure.hpp"

namespace velmora::kit::api {

struct HTTPRequest {
  QByteArray method = "GET";
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;  // in the order they were set
  QByteArray body;
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};

  // The value of the first header of that name (case-insensitive); null when absent.
  QByteArray header(const QByteArray& name) const;
};

// Method, address and headers; neither the Authorization value nor the address's user-info is printed.
std::ostream& operator<<(std::ostream& out, const HTTPRequest& request);

struct HTTPReply {
  int status = 0;
  QByteArray body;
  QUrl url;
};

// No HTTP reply was obtained; the description is the network layer's own wording.
struct NetworkFailure {
  QString description;
};

using TransportFailure = std::variant<APIError, Cancelled, NetworkFailure>;
using TransportResult = std::expected<HTTPReply, TransportFailure>;

// Sends one request and hands back every reply, whatever its status.
class HTTPTransport {
 public:
  virtual ~HTTPTransport() = default;
  virtual QCoro::Task<TransportResult> send(HTTPRequest request, async::CancelToken cancel) = 0;
};

}  // namespace velmora::kit::api
