#include "kit/brain/brain_access.hpp"

#include "kit/brain/canned_brain_upstream.hpp"
#include "kit/brain/log.hpp"
#include "kit/brain/network_brain_upstream.hpp"
#include "kit/platform/url_opener.hpp"

namespace velmora::kit::brain {

BrainAccess::BrainAccess(BrainForwarder::TargetSource target, std::optional<QString> cannedFolder,
                         platform::UrlOpener& opener, QObject* parent)
    : QObject(parent), target_(std::move(target)), cannedFolder_(std::move(cannedFolder)), opener_(opener) {}

std::unique_ptr<BrainForwarder> BrainAccess::openForwarder() {
  std::shared_ptr<BrainUpstream> upstream;
  if (cannedFolder_) {
    upstream = std::make_shared<CannedBrainUpstream>(*cannedFolder_);
  } else {
    upstream = std::make_shared<NetworkBrainUpstream>();
  }
  auto forwarder = std::make_unique<BrainForwarder>(target_, std::move(upstream));
  if (!forwarder->listen()) return nullptr;
  return forwarder;
}

QUrl BrainAccess::server() const {
  const std::optional<BrainTarget> target = target_ ? target_() : std::nullopt;
  return target ? target->server : QUrl();
}

bool BrainAccess::followNavigation(const QUrl& target, PageOrigin origin, BrowserGate& gate, bool linkClicked) {
  const Navigation decision = BrainWeb::navigation(target, server(), origin);
  openOutside(decision, gate, linkClicked);
  return decision.kind == Navigation::Kind::Allow;
}

void BrainAccess::requestNewWindow(const QUrl& target, PageOrigin origin, BrowserGate& gate, bool userInitiated) {
  openOutside(BrainWeb::navigation(target, server(), origin), gate, userInitiated);
}

void BrainAccess::openOutside(const Navigation& decision, BrowserGate& gate, bool startedByUser) {
  if (decision.kind != Navigation::Kind::Browser) return;
  if (gate.admit(startedByUser)) {
    opener_.openUrl(decision.url);
    return;
  }
  // Where it would have gone, without the path or query that could carry anything private.
  const QUrl where = decision.url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
  qCInfo(lcBrain).noquote() << "brain page: not opened in the browser, no click of the user led there:"
                            << where.toString();
}

}  // namespace velmora::kit::brain
