/*
 * Tracks for each window whether a key or a pointer press came last, and combines that with the
 * window's focused item to tell whether an item should show its focus. A filter on the window sets
 * the shared state. A change of that state, of the focused item or of the item's window leads to
 * the same recomputation, which signals only when its result differs.
 */
#include "theme/keyboard_focus.hpp"

#include <QKeyEvent>

namespace velmora::bar {
namespace {

bool isModifier(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

}  // namespace

// The window's child list serves as the register: the constructor parents the object to the
// window, so later calls find it and it is deleted with the window.
KeyboardUse* KeyboardUse::of(QQuickWindow& window) {
  if (auto* use = window.findChild<KeyboardUse*>(QString(), Qt::FindDirectChildrenOnly)) return use;
  return new KeyboardUse(window);
}

KeyboardUse::KeyboardUse(QQuickWindow& window) : QObject(&window) { window.installEventFilter(this); }

bool KeyboardUse::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      // A modifier alone (the Ctrl of a click that adds to a selection) is not yet the keyboard.
      if (!isModifier(static_cast<QKeyEvent*>(event)->key())) set(true);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
      set(false);
      break;
    default:
      break;
  }
  return false;
}

void KeyboardUse::set(bool inUse) {
  if (inUse == inUse_) return;
  inUse_ = inUse;
  emit changed();
}

void KeyboardFocus::setItem(QQuickItem* item) {
  if (item == item_) return;
  // Otherwise the old item, moved to another window, would still redirect this object there.
  disconnect(windowChanges_);
  item_ = item;
  if (item_) windowChanges_ = connect(item_, &QQuickItem::windowChanged, this, &KeyboardFocus::watch);
  // The signal tells of later moves only, so the present window is taken up here.
  watch(item_ ? item_->window() : nullptr);
  emit itemChanged();
}

void KeyboardFocus::watch(QQuickWindow* window) {
  if (window != window_) {
    for (const QMetaObject::Connection& connection : std::as_const(windowWatches_)) disconnect(connection);
    windowWatches_.clear();
    window_ = window;
    use_ = window_ ? KeyboardUse::of(*window_) : nullptr;
    if (window_) {
      windowWatches_ << connect(window_, &QQuickWindow::activeFocusItemChanged, this, &KeyboardFocus::update)
                     << connect(use_, &KeyboardUse::changed, this, &KeyboardFocus::update);
    }
  }
  // Needed for an unchanged window too, since the item may be a different one.
  update();
}

void KeyboardFocus::update() {
  // The item, or what it holds (a list's row, a web view's page), has the window's focus.
  const QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
  const bool holds = item_ && focused && (focused == item_.data() || item_->isAncestorOf(focused));
  const bool shown = use_ && use_->inUse() && holds;
  if (shown == shown_) return;
  shown_ = shown;
  emit shownChanged();
}

}  // namespace velmora::bar
