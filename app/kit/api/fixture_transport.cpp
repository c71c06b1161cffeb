/*
 * Answers requests from files in a folder: method and decoded path give a file name, and its bytes
 * come back with status 200. A missing file becomes a 404 whose JSON body names it.
 */
#include "kit/api/fixture_transport.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace velmora::kit::api {

FixtureTransport::FixtureTransport(QString directory) : directory_(std::move(directory)) {}

QString FixtureTransport::fileName(const QByteArray& method, const QString& path) {
  const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
  return QString::fromLatin1(method) + u'_' + pieces.join(u'_') + QStringLiteral(".json");
}

QCoro::Task<TransportResult> FixtureTransport::send(HTTPRequest request, async::CancelToken cancel) {
  if (cancel.isCancelled()) co_return std::unexpected(Cancelled{});
  const QByteArray method = request.method.isEmpty() ? QByteArray("GET") : request.method;
  // Decoding comes before the split, so a slug's "%2F" separates segments too: /v1/pages/a%2Fb is
  // read from GET_v1_pages_a_b.json.
  const QString path = request.url.isEmpty() ? QStringLiteral("/") : request.url.path(QUrl::FullyDecoded);
  const QString name = fileName(method, path);
  const QString filePath = QDir(directory_).filePath(name);
  QFile file(filePath);
  // Only a regular file is read: never a FIFO or a device.
  if (QFileInfo(filePath).isFile() && file.open(QIODevice::ReadOnly)) co_return HTTPReply{200, file.readAll(), request.url};
  // Built with the JSON library so that quotes in the name are escaped.
  const nlohmann::json missing = {{"error", "no fixture " + name.toStdString()}};
  co_return HTTPReply{404, QByteArray::fromStdString(missing.dump()), request.url};
}

}  // namespace velmora::kit::api
