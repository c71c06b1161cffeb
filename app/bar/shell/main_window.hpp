#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QQuickWindow>

#include <functional>
#include <optional>

#include "shell/launch_options.hpp"

class QQmlEngine;
namespace velmora::kit::bar {
class BarModel;
}
namespace velmora::kit::window {
class Router;
}

namespace velmora::bar {

// The one main window: made when first opened, destroyed when closed, made again on the
// next open. Opening it while it exists brings it forward. It shows the router's page and
// reports what its shortcuts ask for.
class MainWindow : public QObject {
  Q_OBJECT

 public:
  // `bar` feeds the sync footer; `workspace` (the workspace model) the account footer and the
  // pages. Without them the footers show a fresh, signed-out app.
  MainWindow(QQmlEngine& engine, kit::window::Router& router, kit::bar::BarModel* bar = nullptr,
             QObject* workspace = nullptr, QObject* parent = nullptr);
  ~MainWindow() override;

  // Shows the window (making it first when needed) in front, with the keyboard focus.
  void open();
  QQuickWindow* window() const { return window_.data(); }
  // The first time the window shows after this call, a snapshot is taken.
  void snapshotOnOpen(const LaunchOptions::Snapshot& request) { snapshot_ = request; }
  // A model the window's content reads, handed to every window made from now on.
  void provide(const QString& name, QObject* model) { models_.insert(name, QVariant::fromValue(model)); }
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

 private slots:
  void windowClosing();
  void choosePage(int index);

 private:
  QQuickWindow* make();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QQmlEngine& engine_;
  kit::window::Router& router_;
  QPointer<kit::bar::BarModel> bar_;
  QPointer<QObject> workspace_;
  QPointer<QQuickWindow> window_;
  QPointer<QQuickWindow> closing_;  // closed, to be deleted on the next turn
  std::optional<LaunchOptions::Snapshot> snapshot_;
  QVariantMap models_;
  std::function<bool()> mayClose_;
};

}  // namespace velmora::bar
