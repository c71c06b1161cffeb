/*
 * Judges the brain page's requests and links: whether one may go to the server, with or without
 * the token, at which address, and what the system browser opens instead. The forwarder's origin
 * is passed in and must hold an address before serverURL maps it. Paths and queries are handled
 * percent-encoded, so the text upstream judges is the text serverURL puts into the mapped address.
 */
#include "kit/brain/brain_web.hpp"

#include <velmora_brain_reads/brain_reads.hpp>

#include <array>
#include <string>

namespace velmora::kit::brain {
namespace {

bool isReadMethod(QStringView method) {
  const QString upper = method.toString().toUpper();
  return upper == u"GET" || upper == u"HEAD";
}

// Absent on both sides counts as equal, absent on one side as different.
bool sameLowered(const QString& a, const QString& b) { return a.toLower() == b.toLower(); }

}  // namespace

QUrl PageOrigin::url() const {
  QUrl url;
  url.setScheme(BrainWeb::scheme.toString());
  url.setHost(BrainWeb::host.toString());
  url.setPort(port);
  return url;
}

QUrl BrainWeb::entryURL(PageOrigin origin) {
  QUrl url = origin.url();
  url.setPath(pagePath.toString());
  return url;
}

Upstream BrainWeb::upstream(QStringView method, QStringView encodedPath, QStringView encodedQuery) {
  if (!isReadMethod(method)) return Upstream::Refused;
  // Matches /v1 whole or followed by a slash, so /v10/graph and /v1x count as page files and not
  // as API paths.
  if (encodedPath != u"/v1" && !encodedPath.startsWith(u"/v1/")) return Upstream::Anonymous;
  const std::string path = encodedPath.toUtf8().toStdString();
  const std::string query = encodedQuery.toUtf8().toStdString();
  return velmora_brain_reads::may_forward(path, query) ? Upstream::Bearer : Upstream::Refused;
}

QString BrainWeb::upstreamPath(QStringView method, QStringView path) {
  // The path must match exactly, and a HEAD of the session path is returned unchanged.
  if (method.toString().toUpper() == u"GET" && path == sessionPath) return bearerIdentityPath.toString();
  return path.toString();
}

std::optional<QUrl> BrainWeb::serverURL(const QUrl& pageURL, const QUrl& server, PageOrigin origin) {
  if (!origin.holds(pageURL)) return std::nullopt;
  if (!server.isValid()) return std::nullopt;
  QString path = server.path(QUrl::FullyEncoded);
  // The page path brings its own leading slash: /api/ becomes /api, then /api/v1/graph.
  if (path.endsWith(u'/')) path.chop(1);
  path += pageURL.path(QUrl::FullyEncoded);

  QUrl mapped = server;
  // The path is already encoded. The default decoded mode would encode its percent signs again,
  // turning caf%C3%A9 into caf%25C3%25A9.
  mapped.setPath(path, QUrl::TolerantMode);
  if (pageURL.hasQuery()) {
    mapped.setQuery(pageURL.query(QUrl::FullyEncoded), QUrl::TolerantMode);
  } else {
    // A null string removes the query, so a server address ending in ?old=1 does not pass it on to
    // page requests. Its fragment stays.
    mapped.setQuery(QString());
  }
  if (!mapped.isValid()) return std::nullopt;
  return mapped;
}

Navigation BrainWeb::navigation(const QUrl& target, const QUrl& server, PageOrigin origin) {
  // Tested before the scheme rules below: the forwarder's addresses are http too and would
  // otherwise be opened in the browser unmapped.
  if (origin.holds(target)) {
    const QString path = target.path(QUrl::FullyEncoded);
    if (path == pagePath || path == u"/brain.html") return Navigation::allow();
    // The forwarder answers only the web view: its other addresses open on the server.
    const auto mapped = serverURL(target, server, origin);
    return mapped ? Navigation::browser(*mapped) : Navigation::cancel();
  }
  if (target.toString(QUrl::FullyEncoded) == u"about:blank") return Navigation::allow();
  const QString lowered = target.scheme().toLower();
  if (lowered == u"http" || lowered == u"https" || lowered == u"mailto") return Navigation::browser(target);
  return Navigation::cancel();
}

bool BrainWeb::sameOrigin(const QUrl& a, const QUrl& b) {
  return sameLowered(a.scheme(), b.scheme()) && sameLowered(a.host(), b.host()) &&
         BrainWeb::effectivePort(a) == BrainWeb::effectivePort(b);
}

bool BrainWeb::passesHeader(QStringView name) {
  static constexpr std::array<QStringView, 6> kDropped{u"set-cookie",        u"content-encoding", u"content-length",
                                                       u"transfer-encoding", u"connection",       u"keep-alive"};
  // Header names are case-insensitive and the list is lower case, so the name is lowered before
  // the search.
  const QString lowered = name.toString().toLower();
  return std::ranges::find(kDropped, QStringView(lowered)) == kDropped.end();
}

}  // namespace velmora::kit::brain
