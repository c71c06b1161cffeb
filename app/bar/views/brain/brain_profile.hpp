#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>

#include "kit/brain/brain_access.hpp"

#include <QQuickWebEngineProfile>

namespace velmora::bar {

class BrainRequestGate;

// One Brain web view's profile and forwarder: off the record, no cache, every cookie
// refused, only the forwarder's origin reachable (the view cancels downloads). Made when `access`
// is set; the forwarder's port closes when this goes.
class BrainProfile : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::kit::brain::BrainAccess* access READ access WRITE setAccess NOTIFY readyChanged)
  Q_PROPERTY(QQuickWebEngineProfile* profile READ profile CONSTANT)
  Q_PROPERTY(QUrl entryUrl READ entryUrl NOTIFY readyChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

 public:
  explicit BrainProfile(QObject* parent = nullptr);
  ~BrainProfile() override;

  kit::brain::BrainAccess* access() const { return access_; }
  void setAccess(kit::brain::BrainAccess* access);
  QQuickWebEngineProfile* profile() const { return profile_; }
  QUrl entryUrl() const;
  bool ready() const { return forwarder_ != nullptr; }

  // Whether a navigation stays in the view; an outside address opens in the browser.
  Q_INVOKABLE bool followNavigation(const QUrl& target);
  // A new-window request: never a new view; an outside address opens in the browser.
  Q_INVOKABLE void requestNewWindow(const QUrl& target);

 signals:
  void readyChanged();

 private:
  QPointer<kit::brain::BrainAccess> access_;
  std::unique_ptr<kit::brain::BrainForwarder> forwarder_;
  QQuickWebEngineProfile* profile_;  // a child
};

}  // namespace velmora::bar
