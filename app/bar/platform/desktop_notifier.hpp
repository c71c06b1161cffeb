#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

#include "kit/platform/notifier.hpp"

namespace velmora::bar {

// Notifications through the desktop's notification server, without sound. When there is no
// server (no session bus, nobody owning the name, an error reply), `fallback` shows the
// plain text another way, for instance as a tray balloon.
class DesktopNotifier final : public kit::platform::Notifier {
 public:
  using Fallback = std::function<void(const QString& title, const QString& body)>;
  DesktopNotifier(QDBusConnection bus, Fallback fallback);

  void notify(const QString& title, const QString& body) override;
  // The same, waiting (a few seconds at most) for the server to take it, for a process about
  // to end; false when no server took it (the fallback is not used).
  bool notifyAndWait(const QString& title, const QString& body);

 private:
  QDBusConnection bus_;
  Fallback fallback_;
  QObject calls_;  // parent of the replies still awaited: they go with the notifier
};

}  // namespace velmora::bar
