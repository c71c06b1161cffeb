#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>

#include "kit/brain/brain_access.hpp"
#include "kit/brain/browser_gate.hpp"

namespace velmora::bar {

// One Brain web view's forwarder and the rules its navigations follow. Opened when `access`
// is set; the forwarder's port closes when this goes. The view's engine profile, which lives
// with the web engine in its own module, takes the port and secret to let only the
// forwarder's origin through.
class BrainProfile : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::kit::brain::BrainAccess* access READ access WRITE setAccess NOTIFY readyChanged)
  Q_PROPERTY(QUrl entryUrl READ entryUrl NOTIFY readyChanged)
  Q_PROPERTY(int port READ port NOTIFY readyChanged)
  Q_PROPERTY(QByteArray secret READ secret NOTIFY readyChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

 public:
  explicit BrainProfile(QObject* parent = nullptr);
  ~BrainProfile() override;

  kit::brain::BrainAccess* access() const { return access_; }
  void setAccess(kit::brain::BrainAccess* access);
  QUrl entryUrl() const;
  int port() const;
  QByteArray secret() const;
  bool ready() const { return forwarder_ != nullptr; }

  // The user clicked with the primary or middle button, tapped, or pressed Return on the
  // view: the next outside address the engine says the user started soon after may open in
  // the browser, if it is the link acted on.
  Q_INVOKABLE void userActed();
  // Any other click or key of the user on the view: it opens nothing, and ends what the last
  // act allowed.
  Q_INVOKABLE void userActedOtherwise();
  // Whether a navigation stays in the view; an outside address soon after the user's act is
  // handed to `linkToCheck` (`linkClicked`: the engine's navigation type).
  Q_INVOKABLE bool followNavigation(const QUrl& target, bool linkClicked);
  // A new-window request: never a new view; an outside address as above (`userInitiated`:
  // the engine's word).
  Q_INVOKABLE void requestNewWindow(const QUrl& target, bool userInitiated);
  // The view's answer to `linkToCheck`: the address of the link the user's last act in the
  // page was on, as the view's own script read it ("" for none), and how many milliseconds
  // ago that act was by the page's clock. `target` opens in the browser if it is that link
  // and that act is the one that let `target` through.
  Q_INVOKABLE void linkChecked(const QUrl& target, const QString& actedOn, double msSinceAct);

 signals:
  void readyChanged();
  // The view is to read which link the user acted on and answer with `linkChecked`.
  void linkToCheck(const QUrl& target);

 private:
  QPointer<kit::brain::BrainAccess> access_;
  std::unique_ptr<kit::brain::BrainForwarder> forwarder_;
  kit::brain::BrowserGate browser_;
};

}  // namespace velmora::bar
