#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The app's in-process announcements, on one object the app state owns and hands to every
// model that posts or follows them.
namespace velmora::kit::events {

class AppEvents : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")

 public:
  using QObject::QObject;

 signals:
  // A sync run ended, successfully or not.
  void synced();
  // An opt-in, opt-out, pin or workspace change ended, successfully or not.
  void projectsChanged();
  // The program's own `login` succeeded: its sign-in may be adopted.
  void cliSignedIn();
  // The saved sign-ins of the current server were read again.
  void workspacesChanged();
  // The keyring may have been unlocked or started (the desktop said so, or a sync read what it
  // had kept from the app): whatever it kept is read again.
  void keyringMayHaveChanged();
};

}  // namespace velmora::kit::events
