/*
 * Turns typed text into a URL and derives the other addresses from it by appending to the path.
 * Callers get a URL either way and learn from `problem` whether the default replaced their text.
 */
#include "kit/program/server_address.hpp"

#include <QUrlQuery>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/cli/cli_environment.hpp"
#include "kit/text/trim.hpp"

namespace velmora::kit::program {
namespace {

QUrl withPathComponent(const QUrl& server, const QString& component) {
  QUrl url = server;
  QString path = url.path();
  // A slash is added only when missing: `/api` with `wiki.html` gives `/api/wiki.html`, and an
  // empty component gives `/api/`.
  if (!path.endsWith(u'/')) path += u'/';
  url.setPath(path + component);
  return url;
}

}  // namespace

ServerAddress serverAddress(const QString& typed) {
  const QString text = text::trimmedHorizontally(typed).toString();
  const QUrl url(text, QUrl::StrictMode);
  // The scheme test is needed because `brain.example` alone parses as a valid relative URL.
  if (url.isValid() && !url.scheme().isEmpty()) return {url, std::nullopt};
  const QString fallback = cli::CLIEnvironment::defaultAPIURL();
  const QString shown = text.isEmpty() ? QStringLiteral("An empty server address")
                                       : QStringLiteral("\u201C%1\u201D").arg(text.left(200));
  return {QUrl(fallback), QStringLiteral("%1 is not a server address; using %2.").arg(shown, fallback)};
}

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

QUrl webRoot(const QUrl& server) { return withPathComponent(server, {}); }

QUrl sessionsURL(const QUrl& server) {
  QUrl url = withPathComponent(server, QStringLiteral("wiki.html"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("view"), QStringLiteral("sessions"));
  // Replaces any query the server address carried, whereas webRoot() keeps it.
  url.setQuery(query);
  return url;
}

QString apiURLText(const QUrl& server) { return accounts::KeychainTokenStore::account(server); }

}  // namespace velmora::kit::program
