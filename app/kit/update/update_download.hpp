#pragma once

#include "kit/async/cancel_token.hpp"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <functional>

class QNetworkAccessManager;

namespace velmora::kit::update {

// Why a release asset did not arrive whole.
struct AssetFailure {
  enum class Kind { Cancelled, Status, Network, TooLarge, Write };
  Kind kind;
  int status = 0;  // for Status
  QString text;    // for Network and Write
};

// What a fetch gave: the bytes, or why not. (A plain struct: GCC 12 cannot await a
// std::expected holding a QByteArray.)
struct AssetAnswer {
  QByteArray bytes;
  std::optional<AssetFailure> failure;
};

// A small asset held in memory: refused when its length or what arrives passes `maxBytes`.
QCoro::Task<AssetAnswer> fetchAsset(QNetworkAccessManager& network, QNetworkRequest request,
                                                                qint64 maxBytes, async::CancelToken cancel);

// Streams an asset into a new file at `path` (never an existing one, never through a link),
// refusing it once its announced length or what arrives passes `maxBytes`. `progress` gets
// the fraction written while the server announced a length. A partial file is removed.
QCoro::Task<std::optional<AssetFailure>> downloadAsset(QNetworkAccessManager& network, QNetworkRequest request,
                                                             QString path, qint64 maxBytes,
                                                             std::function<void(double)> progress,
                                                             async::CancelToken cancel);

// The request for a release asset: 60 s without progress, "Velmora-Linux/<version>".
QNetworkRequest assetRequest(const QUrl& url, const QString& currentVersion);

}  // namespace velmora::kit::update
