#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace velmora::bar {

// What the window asks of the app itself (the router takes the rest of its shortcuts): the
// window's QML emits these, the main window and the app shell act on them.
class WindowRequests : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit WindowRequests(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void syncRequested();
  void quitRequested();
  // The window is closing (not held back by the close guard).
  void closing();
};

}  // namespace velmora::bar
