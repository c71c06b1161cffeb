#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

#include "kit/async/lifetime.hpp"
#include "shell/launch_options.hpp"

class QQmlEngine;
namespace velmora::kit::tray {
struct MenuCommand;
}

namespace velmora::bar {

class AppModels;
class AppState;
class KeyringWatch;
class MainWindow;
class MenuRenderer;
class QuitSignals;
class TrayPresence;

// What the user sees of the app: the tray icon with its menu when the desktop has a tray,
// else the main window from the start (closing it then quits); and the main window on
// demand. Carries out the menu's window and app entries and hands the rest to the models.
// Every road out (Quit, the last window closing, an update's swap, SIGTERM, SIGINT, SIGHUP)
// ends the same way: the program's children are asked to end and given a short grace.
class AppShell : public QObject {
  Q_OBJECT

 public:
  // What the job runner's child and every run of the program get between SIGTERM and the app's end.
  static constexpr std::chrono::milliseconds quitGrace{2000};

  AppShell(AppState& state, const LaunchOptions& options, QObject* parent = nullptr);
  ~AppShell() override;

  // Opens the main window in front.
  void openWindow();
  TrayPresence& tray() { return *tray_; }
  MenuRenderer& menu() { return *renderer_; }

 signals:
  // The app has taken a road out: it shows no window again.
  void leaving();

 private:
  void perform(const kit::tray::MenuCommand& command);
  void windowClosed();
  // Quits, unless the user keeps the Wiki editor's unsaved changes.
  QCoro::Task<> quitUnlessKept();
  // Quits once the children have ended, at most `quitGrace` from now.
  void leave();
  void leaveOnceChildrenEnded();

  AppState& state_;
  bool leaving_ = false;
  bool askingToQuit_ = false;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<MenuRenderer> renderer_;
  std::unique_ptr<AppModels> models_;  // the state's models as the window reads them
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<TrayPresence> tray_;
  std::unique_ptr<QuitSignals> quitSignals_;
  std::unique_ptr<KeyringWatch> keyringWatch_;
  kit::async::Lifetime lifetime_;  // last: ended first
};

}  // namespace velmora::bar
