#include "shell/main_window.hpp"

#include <QDebug>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <malloc.h>

#include "kit/navigation/router.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "shell/snapshot.hpp"
#include "shell/web_graphics.hpp"

namespace velmora::bar {

MainWindow::MainWindow(QQmlEngine& engine, kit::window::Router& router, kit::bar::BarModel* bar, QObject* workspace,
                       QObject* parent)
    : QObject(parent), engine_(engine), router_(router), bar_(bar), workspace_(workspace) {}

MainWindow::~MainWindow() {
  delete window_.data();
  delete closing_.data();  // closed, but the event loop ended before it went
}

void MainWindow::open() {
  QQuickWindow* window = window_ ? window_.data() : make();
  if (!window) return;
  window->show();
  window->raise();
  window->requestActivate();
}

QQuickWindow* MainWindow::make() {
  shareGraphicsWithWebViews();
  QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/Velmora/Bar/Main.qml")));
  QVariantMap initial = models_;
  initial.insert(QStringLiteral("router"), QVariant::fromValue(static_cast<QObject*>(&router_)));
  initial.insert(QStringLiteral("bar"), QVariant::fromValue(static_cast<QObject*>(bar_.data())));
  if (workspace_) initial.insert(QStringLiteral("workspace"), QVariant::fromValue(workspace_.data()));
  initial.insert(QStringLiteral("visible"), false);
  QObject* object = component.createWithInitialProperties(initial);
  auto* window = qobject_cast<QQuickWindow*>(object);
  if (!window) {
    qWarning().noquote() << "the main window could not be made:" << component.errorString();
    delete object;
    return nullptr;
  }
  window_ = window;
  window->installEventFilter(this);
  // Closing destroys the window; the models keep their state for the next one.
  connect(window, SIGNAL(closing(QQuickCloseEvent*)), this, SLOT(windowClosing()));
  connect(window, SIGNAL(newNoteRequested()), &router_, SLOT(requestNewNote()));
  connect(window, SIGNAL(searchRequested()), &router_, SLOT(requestSearch()));
  connect(window, SIGNAL(syncRequested()), this, SIGNAL(syncRequested()));
  connect(window, SIGNAL(quitRequested()), this, SIGNAL(quitRequested()));
  connect(window, SIGNAL(pageRequested(int)), this, SLOT(choosePage(int)));
  if (snapshot_) {
    snapshotWhenShown(window, *snapshot_);
    snapshot_.reset();
  }
  emit made();
  return window;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close || watched != window_.data() || !mayClose_ || mayClose_()) return false;
  event->ignore();
  emit closeHeld();
  return true;
}

void MainWindow::windowClosing() {
  if (!window_) return;
  closing_ = window_;
  window_.clear();
  // Once the window has gone, its memory goes back to the system: the allocator would keep
  // the freed heap (some 15 MiB) for the app's whole life in the tray.
  // Queued: run after the deletion has finished, not as it starts.
  connect(closing_, &QObject::destroyed, this, [] { malloc_trim(0); }, Qt::QueuedConnection);
  closing_->deleteLater();
  emit closed();
}

void MainWindow::choosePage(int index) {
  if (index >= 0 && index < static_cast<int>(kit::window::allDestinations.size()))
    router_.setDestination(kit::window::allDestinations[static_cast<std::size_t>(index)]);
}

}  // namespace velmora::bar
