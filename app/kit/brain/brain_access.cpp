/*
 * Opens the forwarder behind the brain page and decides where the page's links may go. BrainWeb
 * sorts an address into allowed, browser or neither, and the gate then judges whether the user's
 * action led there. A browser link takes two steps: the navigation methods answer CheckLink
 * without opening anything, and openIfActedOn() judges the link again before handing it to the
 * opener.
 */
#include "kit/brain/brain_access.hpp"

#include "kit/brain/canned_brain_upstream.hpp"
#include "kit/brain/log.hpp"
#include "kit/brain/network_brain_upstream.hpp"
#include "kit/platform/url_opener.hpp"

namespace velmora::kit::brain {

namespace {

// Where an address would have gone, without the path or query that could carry anything private.
QString whereTo(const QUrl& url) {
  // Leaves the scheme, host and port, which is enough for a log line.
  return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

}  // namespace

BrainAccess::BrainAccess(BrainForwarder::TargetSource target, std::optional<QString> cannedFolder,
                         platform::UrlOpener& opener, QObject* parent)
    : QObject(parent), target_(std::move(target)), cannedFolder_(std::move(cannedFolder)), opener_(opener) {}

std::unique_ptr<BrainForwarder> BrainAccess::openForwarder() {
  std::shared_ptr<BrainUpstream> upstream;
  // A canned folder replaces the network for the forwarder's whole life; the choice is made once,
  // on opening.
  if (cannedFolder_) {
    upstream = std::make_shared<CannedBrainUpstream>(*cannedFolder_);
  } else {
    upstream = std::make_shared<NetworkBrainUpstream>();
  }
  auto forwarder = std::make_unique<BrainForwarder>(target_, std::move(upstream));
  // A forwarder that cannot listen is destroyed here, so callers must handle null.
  if (!forwarder->listen()) return nullptr;
  return forwarder;
}

QUrl BrainAccess::server() const {
  // Asked afresh on each call, so a changed target takes effect at the next navigation. With no
  // source or no target the server is an empty URL.
  const std::optional<BrainTarget> target = target_ ? target_() : std::nullopt;
  return target ? target->server : QUrl();
}

BrainAccess::Route BrainAccess::followNavigation(const QUrl& target, PageOrigin origin, BrowserGate& gate,
                                                 bool linkClicked) {
  const Navigation decision = BrainWeb::navigation(target, server(), origin);
  if (decision.kind == Navigation::Kind::Allow) return Route::Stay;
  return outside(decision, gate, linkClicked);
}

BrainAccess::Route BrainAccess::requestNewWindow(const QUrl& target, PageOrigin origin, BrowserGate& gate,
                                                 bool userInitiated) {
  // An allowed address is dropped here too, since outside() accepts only browser links: a new
  // window never yields Stay.
  return outside(BrainWeb::navigation(target, server(), origin), gate, userInitiated);
}

BrainAccess::Route BrainAccess::outside(const Navigation& decision, BrowserGate& gate, bool startedByUser) {
  // Tested before the gate, so an address not meant for the browser does not reach admit().
  if (decision.kind != Navigation::Kind::Browser) return Route::Drop;
  if (gate.admit(startedByUser)) return Route::CheckLink;
  qCInfo(lcBrain).noquote() << "brain page: not opened in the browser, no click of the user led there:"
                            << whereTo(decision.url);
  return Route::Drop;
}

void BrainAccess::openIfActedOn(const QUrl& target, PageOrigin origin, const QString& actedOn,
                                std::chrono::milliseconds sinceAct, BrowserGate& gate) {
  // The address is classified again rather than taken from the earlier answer, because this call
  // receives only the raw target.
  const Navigation decision = BrainWeb::navigation(target, server(), origin);
  if (decision.kind != Navigation::Kind::Browser) return;
  const bool admittedAct = gate.isAdmittedAct(sinceAct);
  // The link acted on must equal the target as a parsed URL, and an empty one counts as no link at
  // all.
  if (actedOn.isEmpty() || QUrl(actedOn) != target) {
    qCInfo(lcBrain).noquote() << "brain page: not opened in the browser, the user's click was not on that link:"
                              << whereTo(decision.url);
  } else if (!admittedAct) {
    // A link the page held back from an earlier click, sent on after a later act of the user.
    qCInfo(lcBrain).noquote()
        << "brain page: not opened in the browser, the user's click on that link was not the one that led there:"
        << whereTo(decision.url);
  } else {
    // Reached only when the address is for the browser, the link matches and the gate accepts the
    // act's age.
    opener_.openUrl(decision.url);
  }
}

}  // namespace velmora::kit::brain
