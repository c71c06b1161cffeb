#pragma once

#include <QString>

#include "kit/api/http_transport.hpp"

namespace velmora::kit::api {

// Replays canned answers from a folder (the --api-fixtures launch option): a request is
// answered by the file <METHOD>_<path segments>.json, read afresh every time. Beside it,
// <file>.status holds another HTTP status and <file>.delay a wait in milliseconds.
class CannedTransport final : public HTTPTransport {
 public:
  explicit CannedTransport(QString directory);

  static QString fileName(const QByteArray& method, const QString& path);
  QCoro::Task<TransportResult> send(HTTPRequest request, async::CancelToken cancel) override;

 private:
  QString directory_;
};

}  // namespace velmora::kit::api
