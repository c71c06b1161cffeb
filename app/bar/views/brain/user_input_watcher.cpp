/*
 * Watches a window's input through an event filter and reports what the user does on one item in
 * it. Clicks and taps are matched by position, keys by where the focus is. The filter moves along
 * when the target changes or enters another window, so it sits on one window at a time.
 */
#include "views/brain/user_input_watcher.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTouchEvent>

namespace velmora::bar {

UserInputWatcher::UserInputWatcher(QObject* parent) : QObject(parent) {}

void UserInputWatcher::setTarget(QQuickItem* target) {
  if (target == target_) return;
  if (target_) disconnect(target_, nullptr, this, nullptr);
  target_ = target;
  watch(target_ ? target_->window() : nullptr);
  if (target_) connect(target_, &QQuickItem::windowChanged, this, &UserInputWatcher::watch);
  emit targetChanged();
}

void UserInputWatcher::watch(QQuickWindow* window) {
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

bool UserInputWatcher::holds(QPointF scenePosition) const {
  // Events carry scene positions: for a target at (50, 50) sized 100 x 100, (100, 100) maps to
  // (50, 50), inside, and (20, 20) to (-30, -30), outside.
  return target_ && target_->isVisible() && target_->contains(target_->mapFromScene(scenePosition));
}

bool UserInputWatcher::holdsFocus() const {
  const QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
  // The focus often sits on a child of the target, so descendants count as well.
  return target_ && focused && (focused == target_ || target_->isAncestorOf(focused));
}

bool UserInputWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      // The place of the release decides; where the button went down is not looked at.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (!holds(mouse->scenePosition())) break;
      if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::MiddleButton) {
        emit acted();
      } else {
        emit actedOtherwise();
      }
      break;
    }
    case QEvent::TouchEnd: {
      const auto& points = static_cast<QTouchEvent*>(event)->points();
      if (!points.isEmpty() && holds(points.first().scenePosition())) emit acted();
      break;
    }
    case QEvent::KeyPress: {
      if (!holdsFocus()) break;
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit acted();
      } else {
        emit actedOtherwise();
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace velmora::bar
