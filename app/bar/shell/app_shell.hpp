#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

#include "kit/async/lifetime.hpp"
#include "shell/launch_options.hpp"

class QQmlEngine;
namespace velmora::kit::tray {
struct MenuCommand;
}

namespace velmora::bar {

class AppState;
class MainWindow;
class MenuRenderer;
class TrayPresence;

// What the user sees of the app: the tray icon with its menu when the desktop has a tray,
// else the main window from the start (closing it then quits); and the main window on
// demand. Carries out the menu's window and app entries and hands the rest to the models.
class AppShell : public QObject {
  Q_OBJECT

 public:
  AppShell(AppState& state, const LaunchOptions& options, QObject* parent = nullptr);
  ~AppShell() override;

  // Opens the main window in front.
  void openWindow();
  TrayPresence& tray() { return *tray_; }
  MenuRenderer& menu() { return *renderer_; }

 private:
  void perform(const kit::tray::MenuCommand& command);
  void windowClosed();
  // Quits, unless the user keeps the Wiki editor's unsaved changes.
  QCoro::Task<> quitUnlessKept();

  AppState& state_;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<MenuRenderer> renderer_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<TrayPresence> tray_;
  kit::async::Lifetime lifetime_;  // last: ended first
};

}  // namespace velmora::bar
