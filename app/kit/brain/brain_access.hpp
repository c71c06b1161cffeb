#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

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

  // A new forwarder for one web view, listening; none when no port could be had.
  std::unique_ptr<BrainForwarder> openForwarder();
  // Whether a navigation of the page stays in its web view. An address meant for the
  // browser opens there when the view's `gate` admits it (`linkClicked`: the engine's word
  // that a link was clicked); otherwise it is dropped and logged.
  bool followNavigation(const QUrl& target, PageOrigin origin, BrowserGate& gate, bool linkClicked);
  // A page's request for a new window: never a new view; an address meant for the browser
  // opens there as above (`userInitiated`: the engine's word).
  void requestNewWindow(const QUrl& target, PageOrigin origin, BrowserGate& gate, bool userInitiated);

 private:
  QUrl server() const;
  void openOutside(const Navigation& decision, BrowserGate& gate, bool startedByUser);

  BrainForwarder::TargetSource target_;
  std::optional<QString> cannedFolder_;
  platform::UrlOpener& opener_;
};

}  // namespace velmora::kit::brain
