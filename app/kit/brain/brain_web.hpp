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

namespace BrainWeb {
inline constexpr QStringView scheme = u"vlbrain";
inline constexpr QStringView host = u"velmora";
inline constexpr QStringView pagePath = u"/brain";
inline constexpr QStringView graphPath = u"/v1/graph";
inline constexpr QStringView sessionPath = u"/v1/workspaces/me";
inline constexpr QStringView bearerIdentityPath = u"/v1/me";
// vlbrain://velmora/brain, the page the web view loads first.
QUrl entryURL();

// GET and HEAD only. The token goes only with the five reads the page makes (the
// viewer's list, path and query judged percent-encoded as they will be sent); other
// /v1 paths are refused; everything else is the page's own files, sent without it.
Upstream upstream(QStringView method, QStringView encodedPath, QStringView encodedQuery);
// The session read becomes the identity read, which the shim then reshapes.
QString upstreamPath(QStringView method, QStringView path);
// The page URL's encoded path and query on the server address (its path prefix kept).
std::optional<QUrl> serverURL(const QUrl& pageURL, const QUrl& server);
Navigation navigation(const QUrl& target, const QUrl& server);
bool sameOrigin(const QUrl& a, const QUrl& b);
bool passesHeader(QStringView name);
// The identity answer of a member as the session document the page expects.
std::optional<QByteArray> sessionShim(const QByteArray& meBody);
}  // namespace BrainWeb

}  // namespace velmora::kit::brain
