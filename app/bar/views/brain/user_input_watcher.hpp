#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>

namespace velmora::bar {

// Tells when the user clicks or taps inside `target`, or presses a key while the focus is in
// it: `acted` for a primary or middle click, a tap, Return or Enter (what follows a link),
// `actedOtherwise` for any other button or key. It reads the window's input as it arrives,
// before any item takes it, so it hears clicks on a web view, whose own items take every
// event; it never takes one itself.
class UserInputWatcher : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)

 public:
  explicit UserInputWatcher(QObject* parent = nullptr);

  QQuickItem* target() const { return target_; }
  void setTarget(QQuickItem* target);

 signals:
  void targetChanged();
  void acted();
  void actedOtherwise();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QQuickWindow* window);
  bool holds(QPointF scenePosition) const;
  bool holdsFocus() const;

  QPointer<QQuickItem> target_;
  QPointer<QQuickWindow> window_;
};

}  // namespace velmora::bar
