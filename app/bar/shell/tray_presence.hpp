#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

#include "kit/sync/sync_state.hpp"

class QMenu;
class QSystemTrayIcon;
namespace velmora::kit::tray {
class TrayMenuModel;
}

namespace velmora::bar {

class MenuRenderer;
class XEmbedTray;

// The app's icon in the desktop's tray, once there is a tray: at start, or when one appears
// later (a tray that starts after the app). A tray is a status notifier host on the session
// bus or an XEmbed tray on the X server. The icon shows the sync phase in colours of its own
// that read on any panel, its tooltip the sync state's words, its context menu `menu`'s, its
// texts written for the tray that draws it; a click on it asks for the main window.
class TrayPresence : public QObject {
  Q_OBJECT

 public:
  TrayPresence(kit::tray::TrayMenuModel& model, MenuRenderer* menu, QDBusConnection bus, QObject* parent = nullptr);
  ~TrayPresence() override;

  bool shown() const { return icon_ != nullptr; }
  // A balloon from the icon; nothing without one.
  void showMessage(const QString& title, const QString& body);

  // Whether a tray can show icons now: a status notifier host on the session bus, else an
  // XEmbed tray.
  bool trayAvailable() const;

 signals:
  void activated();
  void shownChanged(bool shown);

 private slots:
  void tryShow();

 private:
  void paint();

  kit::tray::TrayMenuModel& model_;
  QPointer<MenuRenderer> menu_;
  QDBusConnection bus_;
  XEmbedTray* xembed_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  std::optional<kit::sync::SyncPhase::Kind> painted_;  // the phase the icon shows now
};

}  // namespace velmora::bar
