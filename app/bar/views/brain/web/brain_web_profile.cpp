#include "brain_web_profile.hpp"

#include <QVariant>
#include <QWebEngineCookieStore>
#include <QWebEngineScript>

#include "brain_request_gate.hpp"

namespace velmora::bar {
namespace {

// Runs before the page's own scripts, in our world. Only events the engine made from the
// user's input count (a page's own `click()` is not trusted); each replaces the last. A
// primary click, a middle click or Return notes the link it was on and when; any other act
// (a press, another button, the context menu, another key) notes none, so a link is tied to
// the one act that was on it. The time is the page's clock when the act arrived: an
// event's own stamp is the input's, which need not run on the same clock.
constexpr char kActedLinkWatch[] = R"(
(() => {
  let acted = null;
  const linkOf = (event) => {
    for (const node of event.composedPath()) {
      if (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement)
        return node.hasAttribute("href") ? node.href : "";
      if (node instanceof SVGAElement)
        return node.href.baseVal ? new URL(node.href.baseVal, node.baseURI).href : "";
    }
    return "";
  };
  const followsLinks = (event) =>
    (event.type === "click" && event.button === 0) || (event.type === "auxclick" && event.button === 1) ||
    (event.type === "keydown" && event.key === "Enter");
  const note = (event) => {
    if (!event.isTrusted) return;
    acted = followsLinks(event) ? {link: linkOf(event), at: performance.now()} : null;
  };
  for (const type of ["pointerdown", "click", "auxclick", "contextmenu", "keydown"])
    window.addEventListener(type, note, true);
  globalThis.velmoraTakeActedLink = () => {
    const taken = acted;
    acted = null;
    return taken ? {link: taken.link, age: performance.now() - taken.at} : {link: "", age: -1};
  };
})();
)";

QWebEngineScript actedLinkWatch() {
  QWebEngineScript script;
  script.setName(QStringLiteral("velmora-acted-link"));
  script.setSourceCode(QString::fromLatin1(kActedLinkWatch));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

}  // namespace

BrainWebProfile::BrainWebProfile(QObject* parent) : QObject(parent), profile_(new QQuickWebEngineProfile(this)) {
  // No storage name: nothing of the page is written to disk.
  profile_->setOffTheRecord(true);
  profile_->setHttpCacheType(QQuickWebEngineProfile::NoCache);
  profile_->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
  profile_->cookieStore()->setCookieFilter([](const QWebEngineCookieStore::FilterRequest&) { return false; });
  // The collection's type is not public; its insert is reached by name.
  QObject* scripts = profile_->property("userScripts").value<QObject*>();
  // Without it no outside link opens: the link acted on is never known.
  if (!scripts || !QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, actedLinkWatch()))) {
    qWarning("brain page: the script that notes the link the user clicked could not be installed");
  }
  installGate();
}

QString BrainWebProfile::actedLinkQuery() {
  return QStringLiteral("typeof velmoraTakeActedLink === \"function\" ? velmoraTakeActedLink() : null");
}

int BrainWebProfile::scriptWorld() { return QWebEngineScript::ApplicationWorld; }

void BrainWebProfile::setPort(int port) {
  if (port == port_) return;
  port_ = port;
  installGate();
}

void BrainWebProfile::setSecret(const QByteArray& secret) {
  if (secret == secret_) return;
  secret_ = secret;
  installGate();
}

void BrainWebProfile::installGate() {
  const bool complete = port_ > 0 && port_ <= 0xFFFF && !secret_.isEmpty();
  // An incomplete gate blocks every request.
  const kit::brain::PageOrigin origin{complete ? static_cast<quint16>(port_) : quint16{0}};
  profile_->setUrlRequestInterceptor(new BrainRequestGate(origin, complete ? secret_ : QByteArray(), profile_));
  armed_ = complete;
  emit armedChanged();
}

}  // namespace velmora::bar
