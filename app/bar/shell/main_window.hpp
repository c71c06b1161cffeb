#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>
#include <optional>

#include "shell/launch_options.hpp"
#include "shell/window_requests.hpp"

class QQmlEngine;

namespace velmora::bar {

class AppModels;

// The one main window: made when first opened, destroyed when closed, made again on the
// next open. Opening it while it exists brings it forward. It shows the router's page and
// reports what its shortcuts ask for.
class MainWindow : public QObject {
  Q_OBJECT

 public:
  // `models` (with at least the router) outlives the window. Without the bar and workspace
  // models the footers show a fresh, signed-out app.
  MainWindow(QQmlEngine& engine, AppModels& models, QObject* parent = nullptr);
  ~MainWindow() override;

  // Shows the window (making it first when needed) in front, with the keyboard focus.
  void open();
  QQuickWindow* window() const { return window_.data(); }
  // The first time the window shows after this call, a snapshot is taken.
  void snapshotOnOpen(const LaunchOptions::Snapshot& request) { snapshot_ = request; }
  // Asked as the user closes the window (its close button, Ctrl+W): false keeps it open and
  // reports `closeHeld` instead. None: every close goes through.
  void setCloseGuard(std::function<bool()> mayClose) { mayClose_ = std::move(mayClose); }

 signals:
  // The window was made: its content is being built.
  void made();
  void closed();
  // A close the guard held back.
  void closeHeld();
  void syncRequested();
  void quitRequested();

 private:
  QQuickWindow* make();
  void windowClosing();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QQmlEngine& engine_;
  AppModels& models_;
  WindowRequests requests_;
  QPointer<QQuickWindow> window_;
  QPointer<QQuickWindow> closing_;  // closed, to be deleted on the next turn
  std::optional<LaunchOptions::Snapshot> snapshot_;
  std::function<bool()> mayClose_;
};

}  // namespace velmora::bar
