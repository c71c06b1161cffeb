#include "shell/main_window.hpp"

#include <QDebug>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <malloc.h>

#include "shell/app_models.hpp"
#include "shell/snapshot.hpp"
#include "shell/web_graphics.hpp"

namespace velmora::bar {

MainWindow::MainWindow(QQmlEngine& engine, AppModels& models, QObject* parent)
    : QObject(parent), engine_(engine), models_(models) {
  connect(&requests_, &WindowRequests::syncRequested, this, &MainWindow::syncRequested);
  connect(&requests_, &WindowRequests::quitRequested, this, &MainWindow::quitRequested);
  connect(&requests_, &WindowRequests::closing, this, &MainWindow::windowClosing);
}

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
  QObject* object = component.createWithInitialProperties({{QStringLiteral("models"), QVariant::fromValue(&models_)},
                                                           {QStringLiteral("requests"), QVariant::fromValue(&requests_)},
                                                           {QStringLiteral("visible"), false}});
  auto* window = qobject_cast<QQuickWindow*>(object);
  if (!window) {
    qWarning().noquote() << "the main window could not be made:" << component.errorString();
    delete object;
    return nullptr;
  }
  window_ = window;
  window->installEventFilter(this);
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

}  // namespace velmora::bar
