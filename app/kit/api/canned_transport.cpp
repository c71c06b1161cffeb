#include "kit/api/canned_transport.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>

#include <nlohmann/json.hpp>

#include "kit/async/cancellable_sleep.hpp"

namespace velmora::kit::api {

namespace {

// Only a regular file is read: never a FIFO or a device.
std::optional<QByteArray> readCannedFile(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// The first line of a side file as a whole number within bounds; none when absent or not one.
std::optional<int> cannedSideNumber(const QString& path, int lowest, int highest) {
  const auto bytes = readCannedFile(path);
  if (!bytes) return std::nullopt;
  bool ok = false;
  const int value = QString::fromUtf8(*bytes).section(u'\n', 0, 0).trimmed().toInt(&ok);
  if (!ok || value < lowest || value > highest) return std::nullopt;
  return value;
}

}  // namespace

CannedTransport::CannedTransport(QString directory) : directory_(std::move(directory)) {}

QString CannedTransport::fileName(const QByteArray& method, const QString& path) {
  const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
  return QString::fromLatin1(method) + u'_' + pieces.join(u'_') + QStringLiteral(".json");
}

QCoro::Task<TransportResult> CannedTransport::send(HTTPRequest request, async::CancelToken cancel) {
  if (cancel.isCancelled()) co_return std::unexpected(Cancelled{});
  const QByteArray method = request.method.isEmpty() ? QByteArray("GET") : request.method;
  const QString path = request.url.isEmpty() ? QStringLiteral("/") : request.url.path(QUrl::FullyDecoded);
  const QString name = fileName(method, path);
  const QString filePath = QDir(directory_).filePath(name);
  // Optional side files set the answer's status (<file>.status) and hold it back (<file>.delay, ms).
  const std::optional<int> status = cannedSideNumber(filePath + QStringLiteral(".status"), 100, 599);
  const std::optional<int> delay = cannedSideNumber(filePath + QStringLiteral(".delay"), 0, 600000);
  if (delay && *delay > 0) {
    const bool slept = co_await async::sleepUnlessCancelled(std::chrono::milliseconds(*delay), cancel);
    if (!slept) co_return std::unexpected(Cancelled{});
  }
  std::optional<QByteArray> body = readCannedFile(filePath);
  if (body) co_return HTTPReply{status.value_or(200), std::move(*body), request.url};
  if (status) co_return HTTPReply{*status, QByteArray(), request.url};
  const nlohmann::json missing = {{"error", "no fixture " + name.toStdString()}};
  co_return HTTPReply{404, QByteArray::fromStdString(missing.dump()), request.url};
}

}  // namespace velmora::kit::api
