/*
 * Saves images as PNG files and takes one delayed picture of a window. The first swapped frame
 * starts a single-shot timer, whose timeout grabs the window and writes it. The timer is the
 * window's child, so it goes with the window.
 */
#include "shell/snapshot.hpp"

#include <QQuickWindow>
#include <QSaveFile>
#include <QTimer>

#include <chrono>
#include <memory>

namespace velmora::bar {

bool writePng(const QImage& image, const QString& path) {
  if (image.isNull() || path.isEmpty()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!image.save(&file, "PNG")) {
    // Without this the commit could put a half-written picture in place of the old file.
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

void snapshotWhenShown(QQuickWindow* window, const LaunchOptions::Snapshot& request) {
  auto* timer = new QTimer(window);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(std::chrono::milliseconds(static_cast<qint64>(request.delaySeconds * 1000.0)));
  QObject::connect(timer, &QTimer::timeout, window, [window, timer, path = request.path] {
    timer->deleteLater();
    if (window->isVisible()) writePng(window->grabWindow(), path);
  });
  // The first frame on screen starts the wait; hiding the window ends it early.
  auto started = std::make_shared<QMetaObject::Connection>();
  *started = QObject::connect(window, &QQuickWindow::frameSwapped, timer, [timer, started] {
    // One frame is enough: a later one would restart the timer and push the picture back.
    QObject::disconnect(*started);
    timer->start();
  });
  // Hidden during the wait: there is nothing left to draw.
  QObject::connect(window, &QWindow::visibleChanged, timer, [timer](bool visible) {
    // A window hidden before its first frame has no running timer, so the request stays armed for
    // the next show.
    if (!visible && timer->isActive()) {
      timer->stop();
      timer->deleteLater();
    }
  });
}

}  // namespace velmora::bar
