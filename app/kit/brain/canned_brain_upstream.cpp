/*
 * Serves the page's requests from files on disk. fetch() decodes the path and picks one of two
 * roots by whether it is under /v1; readCannedFile() then reads the file only if its resolved path
 * is still inside that root. cannedAnswer() wraps the bytes with a content type, fixed for API
 * paths and chosen by suffix for the others. A file over the limit is passed on as a failure,
 * while one that cannot be read becomes a 404.
 */
#include "kit/brain/canned_brain_upstream.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

#include "kit/api/canned_transport.hpp"

namespace velmora::kit::brain {
namespace {

struct CannedFileType {
  QStringView suffix;
  const char* type;
};

constexpr std::array<CannedFileType, 12> kCannedFileTypes{{
    {u"html", "text/html; charset=utf-8"},
    {u"js", "text/javascript; charset=utf-8"},
    {u"mjs", "text/javascript; charset=utf-8"},
    {u"css", "text/css; charset=utf-8"},
    {u"json", "application/json"},
    {u"svg", "image/svg+xml"},
    {u"png", "image/png"},
    {u"ico", "image/x-icon"},
    {u"woff2", "font/woff2"},
    {u"txt", "text/plain; charset=utf-8"},
    {u"webmanifest", "application/manifest+json"},
    {u"map", "application/json"},
}};

// Only the last suffix counts, in any letter case: "app.min.JS" is looked up as "js". A name with
// no suffix, or one not in the table, is sent as plain bytes.
QByteArray cannedContentType(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  for (const auto& known : kCannedFileTypes) {
    if (suffix == known.suffix) return known.type;
  }
  return "application/octet-stream";
}

// A regular file inside `root` (links resolved), read whole unless it is over the limit.
std::expected<QByteArray, UpstreamFailure> readCannedFile(const QString& root, const QString& relative) {
  // Both paths are made canonical, which takes out links and "..", so the prefix test below
  // compares real places. canonicalFilePath() is empty for a path that does not exist.
  const QString rootPath = QFileInfo(root).canonicalFilePath();
  const QFileInfo info(QDir(root).filePath(relative));
  const QString resolved = info.canonicalFilePath();
  // The added slash keeps a sibling out: with the root /c/web, /c/web2/a.js starts with the root
  // but not with /c/web/. A folder inside the root fails isFile().
  if (rootPath.isEmpty() || resolved.isEmpty() || !resolved.startsWith(rootPath + u'/') || !QFileInfo(resolved).isFile()) {
    return std::unexpected(UpstreamFailure::Unreachable);
  }
  if (QFileInfo(resolved).size() > kMaxUpstreamBody) return std::unexpected(UpstreamFailure::TooLarge);
  QFile file(resolved);
  if (!file.open(QIODevice::ReadOnly)) return std::unexpected(UpstreamFailure::Unreachable);
  return file.readAll();
}

UpstreamAnswer cannedAnswer(int status, QByteArray type, QByteArray body) {
  UpstreamAnswer answer{status, {}, std::move(body)};
  if (!type.isEmpty()) answer.headers.append({"Content-Type", std::move(type)});
  return answer;
}

}  // namespace

CannedBrainUpstream::CannedBrainUpstream(QString folder) : folder_(std::move(folder)) {}

QCoro::Task<std::expected<UpstreamAnswer, UpstreamFailure>> CannedBrainUpstream::fetch(UpstreamRequest request,
                                                                                        async::CancelToken cancel) {
  if (cancel.isCancelled()) co_return std::unexpected(UpstreamFailure::Cancelled);
  // HEAD still reads the file, so it gets the same status and type as GET, only without the body.
  const bool head = request.method.toUpper() == "HEAD";
  const QString path = QUrl::fromPercentEncoding(request.pagePath.toUtf8());

  std::expected<QByteArray, UpstreamFailure> body = std::unexpected(UpstreamFailure::Unreachable);
  QByteArray type;
  if (path == u"/v1" || path.startsWith(u"/v1/")) {
    body = readCannedFile(folder_, api::CannedTransport::fileName("GET", path));
    type = "application/json";
  } else {
    const QString name = path == u"/brain" ? QStringLiteral("brain.html") : path.mid(1);
    body = readCannedFile(QDir(folder_).filePath(QStringLiteral("web")), name);
    type = cannedContentType(name);
  }
  if (!body && body.error() == UpstreamFailure::TooLarge) co_return std::unexpected(UpstreamFailure::TooLarge);
  if (!body) co_return cannedAnswer(404, {}, {});
  co_return cannedAnswer(200, type, head ? QByteArray() : std::move(*body));
}

}  // namespace velmora::kit::brain
