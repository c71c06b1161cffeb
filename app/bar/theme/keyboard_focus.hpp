#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQmlIntegration/qqmlintegration.h>

namespace velmora::bar {

// Whether `item` holds the keyboard focus (itself, or through what it holds: a list's row) while
// the keyboard is in use in its window: from a key press until the next click, as a desktop
// shows focus rings. A plain item (a list) draws its ring by it, and a tooltip shows on its
// owner's focus; a control has its own visualFocus.
class KeyboardFocus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

 public:
  explicit KeyboardFocus(QObject* parent = nullptr) : QObject(parent) {}

  QQuickItem* item() const { return item_; }
  void setItem(QQuickItem* item);
  bool shown() const { return shown_; }

 signals:
  void itemChanged();
  void shownChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QQuickWindow* window);
  void update();

  QPointer<QQuickItem> item_;
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection windowChanges_;
  QMetaObject::Connection focusChanges_;
  bool keyboardInUse_ = false;
  bool shown_ = false;
};

}  // namespace velmora::bar
