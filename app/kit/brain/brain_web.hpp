#pragma once

#include <QtCore/qobjectdefs.h>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// How the brain page's requests reach the server: which are forwarded and with the
// token, where they go, which navigations stay in the web view. Pure rules, no state.
namespace velmora::kit::brain {

enum class Upstream { Anonymous, Bearer, Refused };

struct Navigation {
  Q_GADGET

 public:
  enum class Kind { Browser, Allow, Cancel };
  Q_ENUM(Kind)
  Kind kind = Kind::Cancel;
  QUrl url;  // only for browser: what the system opens outside the app

  static Navigation browser(QUrl target) { return {Kind::Browser, std::move(target)}; }
  static Navigation allow() { return {Kind::Allow, {}}; }
  static Navigation cancel() { return {Kind::Cancel, {}}; }
  bool operator==(const Navigation&) const = default;
};

// The forwarder's origin, http://127.0.0.1:<port>: the page's own addresses, on which the
// rules below are keyed.
struct PageOrigin {
  quint16 port = 0;

  QUrl url() const;
  // Scheme, host and port all the forwarder's. Inline: the web view's request gate, built
  // apart from the kit, asks it on every request.
  bool holds(const QUrl& url) const;
};

namespace BrainWeb {
// The web view reaches the page through the app's loopback forwarder, never the server itself.
inline constexpr QStringView scheme = u"http";
inline constexpr QStringView host = u"127.0.0.1";

// The port an address reaches: its own, else its scheme's default; none for other schemes.
inline std::optional<int> effectivePort(const QUrl& url) {
  if (url.port() >= 0) return url.port();
  const QString lowered = url.scheme().toLower();
  if (lowered == u"https") return 443;
  if (lowered == u"http") return 80;
  return std::nullopt;
}
inline constexpr QStringView pagePath = u"/brain";
inline constexpr QStringView graphPath = u"/v1/graph";
inline constexpr QStringView sessionPath = u"/v1/workspaces/me";
inline constexpr QStringView bearerIdentityPath = u"/v1/me";
// http://127.0.0.1:<port>/brain, the page the web view loads first.
QUrl entryURL(PageOrigin origin);

// GET and HEAD only. The token goes only with the five reads the page makes (the
// viewer's list, path and query judged percent-encoded as they will be sent); other
// /v1 paths are refused; everything else is the page's own files, sent without it.
Upstream upstream(QStringView method, QStringView encodedPath, QStringView encodedQuery);
// The session read becomes the identity read, which the shim then reshapes.
QString upstreamPath(QStringView method, QStringView path);
// A page address's encoded path and query on the server address (its path prefix kept);
// nothing for an address outside the page's origin.
std::optional<QUrl> serverURL(const QUrl& pageURL, const QUrl& server, PageOrigin origin);
// The page itself stays in the web view; its other addresses open on the server in the
// browser, as do outside web and mail links; everything else is dropped.
Navigation navigation(const QUrl& target, const QUrl& server, PageOrigin origin);
bool sameOrigin(const QUrl& a, const QUrl& b);
bool passesHeader(QStringView name);
// The identity answer of a member as the session document the page expects.
std::optional<QByteArray> sessionShim(const QByteArray& meBody);
}  // namespace BrainWeb

inline bool PageOrigin::holds(const QUrl& url) const {
  return url.scheme().compare(BrainWeb::scheme, Qt::CaseInsensitive) == 0 && url.host() == BrainWeb::host &&
         BrainWeb::effectivePort(url) == port;
}

}  // namespace velmora::kit::brain
