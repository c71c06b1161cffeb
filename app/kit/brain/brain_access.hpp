#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <chrono>
#include <memory>
#include <optional>

#include "kit/brain/brain_forwarder.hpp"
#include "kit/brain/browser_gate.hpp"

namespace velmora::kit::platform {
class UrlOpener;
}

namespace velmora::kit::brain {

// What every Brain web view of the app shares: where its requests go (read afresh for each
// request), whether they are answered from the canned folder, and the one opener for the
// addresses the page sends outside.
class BrainAccess : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")

 public:
  // `opener` outlives this. `cannedFolder`: answer from that folder; nothing leaves the machine.
  BrainAccess(BrainForwarder::TargetSource target, std::optional<QString> cannedFolder, platform::UrlOpener& opener,
              QObject* parent = nullptr);

  // What becomes of a navigation of the page, or of its request for a new window.
  enum class Route {
    Stay,       // the page itself: it stays in its web view
    Drop,       // nothing opens (logged when it was meant for the browser)
    CheckLink,  // meant for the browser soon after an act of the user: `openIfActedOn` decides
  };

  // A new forwarder for one web view, listening; none when no port could be had.
  std::unique_ptr<BrainForwarder> openForwarder();
  // A navigation of the page. An address meant for the browser is checked when the view's
  // `gate` admits it (`linkClicked`: the engine's word that a link was clicked, which it also
  // says of a page's script going elsewhere); otherwise it is dropped and logged.
  Route followNavigation(const QUrl& target, PageOrigin origin, BrowserGate& gate, bool linkClicked);
  // A page's request for a new window: never a new view; an address meant for the browser
  // is checked or dropped as above (`userInitiated`: the engine's word).
  Route requestNewWindow(const QUrl& target, PageOrigin origin, BrowserGate& gate, bool userInitiated);
  // A checked address opens in the browser only when it is `actedOn`: the address of the link
  // the user's last act in the page was on, as a script of ours read it in a world of its own
  // that the page's scripts cannot reach ("" when that act was on no link or follows none),
  // and that act, `sinceAct` ago by the page's clock, is the one `gate` admitted the address
  // on. Else it is dropped and logged.
  void openIfActedOn(const QUrl& target, PageOrigin origin, const QString& actedOn, std::chrono::milliseconds sinceAct,
                     BrowserGate& gate);

 private:
  QUrl server() const;
  Route outside(const Navigation& decision, BrowserGate& gate, bool startedByUser);

  BrainForwarder::TargetSource target_;
  std::optional<QString> cannedFolder_;
  platform::UrlOpener& opener_;
};

}  // namespace velmora::kit::brain
