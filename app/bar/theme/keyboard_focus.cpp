#include "theme/keyboard_focus.hpp"

#include <QKeyEvent>

namespace velmora::bar {
namespace {

bool isModifier(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

}  // namespace

void KeyboardFocus::setItem(QQuickItem* item) {
  if (item == item_) return;
  disconnect(windowChanges_);
  item_ = item;
  if (item_) windowChanges_ = connect(item_, &QQuickItem::windowChanged, this, &KeyboardFocus::watch);
  watch(item_ ? item_->window() : nullptr);
  emit itemChanged();
}

void KeyboardFocus::watch(QQuickWindow* window) {
  if (window != window_) {
    if (window_) window_->removeEventFilter(this);
    disconnect(focusChanges_);
    window_ = window;
    if (window_) {
      window_->installEventFilter(this);
      focusChanges_ = connect(window_, &QQuickWindow::activeFocusItemChanged, this, &KeyboardFocus::update);
    }
    keyboardInUse_ = false;
  }
  update();
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_.data()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      // A modifier alone (the Ctrl of a click that adds to a selection) is not yet the keyboard.
      if (!isModifier(static_cast<QKeyEvent*>(event)->key())) keyboardInUse_ = true;
      update();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
      keyboardInUse_ = false;
      update();
      break;
    default:
      break;
  }
  return false;
}

void KeyboardFocus::update() {
  // The item, or what it holds (a list's row, a web view's page), has the window's focus.
  const QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
  const bool holds = item_ && focused && (focused == item_.data() || item_->isAncestorOf(focused));
  const bool shown = keyboardInUse_ && holds;
  if (shown == shown_) return;
  shown_ = shown;
  emit shownChanged();
}

}  // namespace velmora::bar
