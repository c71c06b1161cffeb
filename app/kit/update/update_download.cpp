/*
 * Fetches release assets over HTTP, either whole into memory or streamed into a new file, under a
 * size cap and a cancel token. Both coroutines start the request, let callbacks set flags in the
 * coroutine frame and abort the reply, then wait for it to finish and turn the flags, the network
 * error and the HTTP status into one failure or none. The callbacks refer to locals of that frame,
 * so they must be detached before it ends.
 */
#include "kit/update/update_download.hpp"

#include "kit/api/network_reply.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <qcoro/qcoronetworkreply.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace velmora::kit::update {
// Named, not anonymous: the coroutines' frames hold these, and a frame's type has linkage.
namespace update_download_detail {

// 1 MiB (1,048,576 bytes): both the reply's read buffer and the largest piece written in one turn.
constexpr qint64 kDownloadBuffer = 1 << 20;

// Deletion is deferred because the coroutine may resume from inside the reply's own finished
// signal, where a plain delete would destroy the sender in mid-emission.
struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// Reads a finished exchange: the failure it ended in, if any.
std::optional<AssetFailure> assetReplyFailure(QNetworkReply& reply, bool cancelled, bool tooLarge) {
  using Kind = AssetFailure::Kind;
  // The flags come first: both causes abort the reply, and the error an abort leaves behind would
  // otherwise read as a network failure.
  if (cancelled) return AssetFailure{Kind::Cancelled};
  if (tooLarge) return AssetFailure{Kind::TooLarge};
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QNetworkReply::NetworkError error = reply.error();
  // Qt also sets an error for answers such as 404. When a status arrived and the error counts as
  // an answer, it falls through and is reported as Status 404 instead of Network.
  if (error != QNetworkReply::NoError && !(status.isValid() && api::isAnswerError(error))) {
    return AssetFailure{Kind::Network, 0, reply.errorString()};
  }
  // Only 200 passes, so a 204 or 206 fails as well; a reply without a status is reported as Status
  // 0.
  if (!status.isValid() || status.toInt() != 200) return AssetFailure{Kind::Status, status.isValid() ? status.toInt() : 0};
  return std::nullopt;
}

// While the subscription lives, a fired token aborts the reply and sets `cancelled`.
async::CancelToken::Subscription abortOnCancel(QNetworkReply* reply, const async::CancelToken& cancel, bool& cancelled) {
  return cancel.onCancel([reply, &cancelled] {
    // Set before abort(), which can finish the reply at once: the code waiting on it must already
    // see the flag. The flag is held by reference and has to outlive the subscription.
    cancelled = true;
    reply->abort();
  });
}

class AssetFile {
 public:
  // O_EXCL makes the open fail if the name is taken, and 0600 keeps the file to its owner. `path_`
  // must stay declared before `fd_`, whose initializer uses it.
  explicit AssetFile(const QString& path)
      : path_(QFile::encodeName(path)),
        fd_(::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) {}
  ~AssetFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.constData());
  }
  AssetFile(const AssetFile&) = delete;
  AssetFile& operator=(const AssetFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // False with errno set when not everything was written.
  bool write(const char* data, qint64 size) {
    // A write may take only part of the data: of 100 bytes with 60 taken, the next round offers
    // the last 40. An interrupted call is repeated unchanged.
    while (size > 0) {
      const ssize_t written = ::write(fd_, data, static_cast<std::size_t>(size));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      data += written;
      size -= written;
    }
    return true;
  }
  bool finish() {
    const bool closed = ::close(fd_) == 0;
    // The descriptor is given up even when close failed, so the destructor does not close it a
    // second time. The file is kept only if close reported success.
    fd_ = -1;
    kept_ = closed;
    return closed;
  }

 private:
  QByteArray path_;
  int fd_;
  bool kept_ = false;
};

}  // namespace update_download_detail

QNetworkRequest assetRequest(const QUrl& url, const QString& currentVersion) {
  QNetworkRequest request(url);
  request.setTransferTimeout(60'000);
  request.setRawHeader("User-Agent", "Velmora-Linux/" + currentVersion.toUtf8());
  return request;
}

QCoro::Task<AssetAnswer> fetchAsset(QNetworkAccessManager& network, QNetworkRequest request,
                                                                qint64 maxBytes, async::CancelToken cancel) {
  if (cancel.isCancelled()) co_return AssetAnswer{.failure = AssetFailure{AssetFailure::Kind::Cancelled}};
  QNetworkReply* reply = network.get(request);
  bool tooLarge = false;
  bool cancelled = false;
  api::abortWhenOver(reply, maxBytes, tooLarge);
  auto subscription = update_download_detail::abortOnCancel(reply, cancel, cancelled);
  co_await reply;
  // Dropped before the reply is handed over for deletion, so a token fired later cannot reach it.
  subscription = {};
  const std::unique_ptr<QNetworkReply, update_download_detail::ReplyDeleter> owned(reply);
  if (auto failure = update_download_detail::assetReplyFailure(*reply, cancelled, tooLarge)) co_return AssetAnswer{.failure = failure};
  co_return AssetAnswer{.bytes = reply->readAll()};
}

QCoro::Task<std::optional<AssetFailure>> downloadAsset(QNetworkAccessManager& network, QNetworkRequest request,
                                                             QString path, qint64 maxBytes,
                                                             std::function<void(double)> progress,
                                                             async::CancelToken cancel) {
  using Kind = AssetFailure::Kind;
  // Checked before the file is opened, so a download cancelled beforehand leaves nothing on disk.
  if (cancel.isCancelled()) co_return AssetFailure{Kind::Cancelled};
  update_download_detail::AssetFile file(path);
  if (!file.isOpen()) co_return AssetFailure{Kind::Write, 0, QString::fromLocal8Bit(std::strerror(errno))};

  QNetworkReply* reply = network.get(request);
  // The network thread may hand over tens of MiB at once however small the read buffer is:
  // one piece is written a turn of the event loop, and the rest on the next turns, so a
  // fast server or a slow disk never stalls the loop for long.
  reply->setReadBufferSize(update_download_detail::kDownloadBuffer);
  bool tooLarge = false;
  bool cancelled = false;
  std::optional<QString> writeError;
  qint64 written = 0;
  // Writes one piece; true while more is waiting.
  const auto writePiece = [&, reply] {
    if (tooLarge || writeError) return false;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 total = announced.isValid() ? announced.toLongLong() : -1;
    // Counts bytes on disk plus those waiting, before any are written: with a cap of 100, 60
    // written and 41 waiting is refused. Exactly 100 passes. Without an announced length `total`
    // is -1 and only the second test can refuse.
    if (total > maxBytes || written + reply->bytesAvailable() > maxBytes) {
      tooLarge = true;
      reply->abort();
      return false;
    }
    const QByteArray piece = reply->read(update_download_detail::kDownloadBuffer);
    if (!file.write(piece.constData(), piece.size())) {
      writeError = QString::fromLocal8Bit(std::strerror(errno));
      reply->abort();
      return false;
    }
    written += piece.size();
    // Skipped for a missing or zero length, which also avoids dividing by zero; the cap at 1.0
    // covers a body longer than announced.
    if (total > 0 && progress) progress(std::min(1.0, static_cast<double>(written) / static_cast<double>(total)));
    return reply->bytesAvailable() > 0;
  };
  std::function<void()> drain;
  drain = [&, reply] {
    // Each queued call carries a copy of `drain`, but its captures still refer to this frame's
    // locals.
    if (writePiece()) QMetaObject::invokeMethod(reply, drain, Qt::QueuedConnection);
  };
  // Headers alone trigger a first pass, so an announced length over the cap is refused before body
  // data has to arrive.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, drain);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
  auto subscription = update_download_detail::abortOnCancel(reply, cancel, cancelled);
  co_await reply;
  subscription = {};
  // No queued piece may run once this frame is gone: the rest is written here.
  QCoreApplication::removePostedEvents(reply, QEvent::MetaCall);
  QObject::disconnect(reply, nullptr, reply, nullptr);
  const std::unique_ptr<QNetworkReply, update_download_detail::ReplyDeleter> owned(reply);
  // Runs only after a clean finish, since an aborted or failed transfer has no remainder worth
  // writing.
  if (!cancelled && !tooLarge && !writeError && reply->error() == QNetworkReply::NoError) {
    while (writePiece()) {
    }
  }
  // Tested before the reply, whose error after a failed write is merely the result of our own
  // abort.
  if (writeError) co_return AssetFailure{Kind::Write, 0, *writeError};
  if (auto failure = update_download_detail::assetReplyFailure(*reply, cancelled, tooLarge)) co_return failure;
  if (!file.finish()) co_return AssetFailure{Kind::Write, 0, QString::fromLocal8Bit(std::strerror(errno))};
  co_return std::nullopt;
}

}  // namespace velmora::kit::update
