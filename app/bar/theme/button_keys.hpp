#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>

namespace velmora::bar {

// Return and Enter press `button` as Space does: down while held, clicked (and toggled, for a
// switch) on release. Qt's buttons answer Space alone; a desktop's answer both. Declared
// once in each of our button components.
class ButtonKeys : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* button READ button WRITE setButton NOTIFY buttonChanged)

 public:
  explicit ButtonKeys(QObject* parent = nullptr) : QObject(parent) {}

  QQuickItem* button() const { return button_; }
  void setButton(QQuickItem* button);

 signals:
  void buttonChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QQuickItem> button_;
};

}  // namespace velmora::bar
