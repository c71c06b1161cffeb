#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQmlIntegration/qqmlintegration.h>

namespace velmora::bar {

// Whether the keyboard is in use in one window: from a key press until the next click, as a
// desktop shows focus rings. One per window, its child, made by the first KeyboardFocus there.
class KeyboardUse : public QObject {
  Q_OBJECT

 public:
  static KeyboardUse* of(QQuickWindow& window);
  bool inUse() const { return inUse_; }

 signals:
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit KeyboardUse(QQuickWindow& window);
  void set(bool inUse);

  bool inUse_ = false;
};

// Whether `item` holds the keyboard focus (itself, or through what it holds: a list's row, a
// web view's page) while the keyboard is in use in its window. A plain item (a list) draws its
// ring by it, and a tooltip shows on its owner's focus; a control has its own visualFocus.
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

 private:
  void watch(QQuickWindow* window);
  void update();

  QPointer<QQuickItem> item_;
  QPointer<QQuickWindow> window_;
  QPointer<KeyboardUse> use_;
  QMetaObject::Connection windowChanges_;
  QList<QMetaObject::Connection> windowWatches_;
  bool shown_ = false;
};

}  // namespace velmora::bar
