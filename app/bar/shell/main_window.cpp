#include "shell/main_window.hpp"

#include <QDebug>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

#include <malloc.h>

#include "shell/app_models.hpp"
#include "shell/first_size.hpp"
#include "shell/snapshot.hpp"
#include "shell/web_graphics.hpp"

namespace velmora::bar {
namespace {

// Every item the window holds: its content and what the content declares, popups' items
// included, each once.
QList<QQuickItem*> itemsOf(QQuickWindow& window) {
  QList<QQuickItem*> items;
  QSet<QObject*> seen;
  QList<QObject*> pending{window.contentItem()};
  pending.append(window.children());
  while (!pending.isEmpty()) {
    QObject* object = pending.takeLast();
    if (!object || seen.contains(object)) continue;
    seen.insert(object);
    pending.append(object->children());
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
      items.append(item);
      for (QQuickItem* child : item->childItems()) pending.append(child);
    }
  }
  return items;
}

// Takes every item of the window off the screen while each is still whole, before the window
// is destroyed. An item without a parent item counts as shown, so one destroyed under a hidden
// parent (a split view hides its content before its panes go) shows itself from inside its own
// destructor; with a screen reader listening, the accessibility bridge then asks it for its
// role, and a control answers by a virtual call into its part already destroyed, which writes
// over it. Hidden by itself, an item stays hidden however its parents go.
void hideItemsOf(QQuickWindow* window) {
  if (!window || !window->contentItem()) return;
  // At once, so that each item below is hidden while it is off screen already: the reader
  // hears each hide once, and no item's handlers see it shown again.
  window->contentItem()->setVisible(false);
  for (QQuickItem* item : itemsOf(*window)) item->setVisible(false);
}

}  // namespace

MainWindow::MainWindow(QQmlEngine& engine, AppModels& models, QObject* parent)
    : QObject(parent), engine_(engine), models_(models) {
  connect(&requests_, &WindowRequests::syncRequested, this, &MainWindow::syncRequested);
  connect(&requests_, &WindowRequests::quitRequested, this, &MainWindow::quitRequested);
  connect(&requests_, &WindowRequests::closing, this, &MainWindow::windowClosing);
}

MainWindow::~MainWindow() {
  // The closing one was closed, but the event loop ended before it went.
  for (QQuickWindow* window : {window_.data(), closing_.data()}) {
    hideItemsOf(window);
    delete window;
  }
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
  fitToScreen(*window);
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
  hideItemsOf(closing_);
  // Once the window has gone, its memory goes back to the system: the allocator would keep
  // the freed heap (some 15 MiB) for the app's whole life in the tray.
  // Queued: run after the deletion has finished, not as it starts.
  connect(closing_, &QObject::destroyed, this, [] { malloc_trim(0); }, Qt::QueuedConnection);
  closing_->deleteLater();
  emit closed();
}

}  // namespace velmora::bar
