/*
 * Turns one parsed request into either a bare status or all that is needed to send it on. The
 * checks in planForward() go from the caller to the method, the path and the target, and the first
 * that fails decides the status. BrainWeb picks the route and maps the path. The token is attached
 * last, once the final URL is known.
 */
#include "kit/brain/forward_plan.hpp"

#include <openssl/crypto.h>

#include "kit/api/api_client.hpp"

namespace velmora::kit::brain {
namespace {

// Compared in constant time: the page's requests are the only ones that know it.
bool holdsForwarderSecret(QByteArrayView given, QByteArrayView secret) {
  // CRYPTO_memcmp() reads the same number of bytes from both, so the sizes are compared first. An
  // empty secret matches nothing, or a request without the header would pass.
  return !secret.isEmpty() && given.size() == secret.size() &&
         CRYPTO_memcmp(given.data(), secret.data(), static_cast<std::size_t>(secret.size())) == 0;
}

bool namesForwarderHost(QByteArrayView host, PageOrigin origin) {
  return host == QByteArray("127.0.0.1:") + QByteArray::number(origin.port);
}

// A segment that walks (".", "..", or one hidden behind escapes) or an escaped separator
// would be read differently by the server than by the rules below.
bool forwardPathIsAmbiguous(QByteArrayView path) {
  if (path.contains('\\')) return true;
  // Lowered so that %2E and %2e are both found.
  const QByteArray lowered = path.toByteArray().toLower();
  if (lowered.contains("%2e") || lowered.contains("%2f") || lowered.contains("%5c")) return true;
  for (const QByteArray& segment : lowered.split('/')) {
    if (segment == "." || segment == "..") return true;
  }
  return false;
}

}  // namespace

ForwardPlan planForward(const RequestHead& head, PageOrigin origin, QByteArrayView secret,
                        const std::optional<BrainTarget>& target) {
  if (!holdsForwarderSecret(head.header(kSecretHeader), secret) || !namesForwarderHost(head.header("Host"), origin)) {
    return EmptyAnswer{403};
  }
  const QByteArray upperMethod = head.method.toUpper();
  if (upperMethod != "GET" && upperMethod != "HEAD") return EmptyAnswer{405};

  // "/v1/graph?limit=1" gives the path "/v1/graph" and the query "limit=1"; without a question
  // mark the whole target is the path.
  const qsizetype question = head.target.indexOf('?');
  const QByteArray path = head.target.first(question < 0 ? head.target.size() : question);
  const QByteArray query = question < 0 ? QByteArray() : head.target.sliced(question + 1);
  if (!path.startsWith('/') || head.target.contains('#') || forwardPathIsAmbiguous(path)) return EmptyAnswer{404};

  const QString method = QString::fromLatin1(head.method);
  const QString encodedPath = QString::fromLatin1(path);
  const Upstream upstream = BrainWeb::upstream(method, encodedPath, QString::fromLatin1(query));
  if (upstream == Upstream::Refused) return EmptyAnswer{404};
  if (!target) return EmptyAnswer{401};

  UpstreamRequest request;
  request.method = head.method;
  request.pagePath = BrainWeb::upstreamPath(method, encodedPath);
  request.sessionRead = request.pagePath != encodedPath;
  QUrl pageURL = origin.url();
  pageURL.setPath(request.pagePath, QUrl::TolerantMode);
  if (question >= 0) pageURL.setQuery(QString::fromLatin1(query), QUrl::TolerantMode);
  const auto mapped = BrainWeb::serverURL(pageURL, target->server, origin);
  if (!mapped || !pageURL.isValid()) return EmptyAnswer{405};
  request.url = *mapped;
  const QByteArray accept = head.header("Accept");
  request.accept = accept.isEmpty() ? QByteArray("*/*") : accept;

  // The check is on the mapped URL, the one the token would travel to. Without a token a Bearer
  // route is still sent on, with no bearer set.
  if (upstream == Upstream::Bearer && target->token && !target->token->isEmpty()) {
    if (!api::APIClient::mayCarryToken(request.url)) return EmptyAnswer{401};
    request.bearer = target->token;
  }
  return request;
}

}  // namespace velmora::kit::brain
