#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QVariantMap>
#include <QQuickWindow>

#include <optional>

#include "shell/launch_options.hpp"

class QQmlEngine;
namespace velmora::kit::bar {
class Router;
}

namespace velmora::bar {

// The one main window: made when first opened, destroyed when closed, made again on the
// next open. Opening it while it exists brings it forward. It shows the router's page and
// reports what its shortcuts and menu button ask for.
class MainWindow : public QObject {
  Q_OBJECT

 public:
  MainWindow(QQmlEngine& engine, kit::bar::Router& router, QObject* parent = nullptr);
  ~MainWindow() override;

  // Shows the window (making it first when needed) in front, with the keyboard focus.
  void open();
  QQuickWindow* window() const { return window_.data(); }
  // The first time the window shows after this call, a snapshot is taken.
  void snapshotOnOpen(const LaunchOptions::Snapshot& request) { snapshot_ = request; }
  // A model the window's content reads, handed to every window made from now on.
  void provide(const QString& name, QObject* model) { models_.insert(name, QVariant::fromValue(model)); }

 signals:
  // The window was made: its content is being built.
  void made();
  void closed();
  void syncRequested();
  void quitRequested();
  void menuRequested(QPoint globalPosition);

 private slots:
  void windowClosing();
  void choosePage(int index);
  void popMenuAt(QPointF position);

 private:
  QQuickWindow* make();
  void showDestination();

  QQmlEngine& engine_;
  kit::bar::Router& router_;
  QPointer<QQuickWindow> window_;
  QPointer<QQuickWindow> closing_;  // closed, to be deleted on the next turn
  std::optional<LaunchOptions::Snapshot> snapshot_;
  QVariantMap models_;
};

}  // namespace velmora::bar
