#include "theme/button_keys.hpp"

#include <QCoreApplication>
#include <QKeyEvent>

namespace velmora::bar {
namespace {

// Return, or Enter on the keypad, with no other key held.
bool pressesButton(const QKeyEvent& event) {
  const bool key = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  return key && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

void ButtonKeys::setButton(QQuickItem* button) {
  if (button == button_) return;
  if (button_) button_->removeEventFilter(this);
  button_ = button;
  if (button_) button_->installEventFilter(this);
  emit buttonChanged();
}

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched != button_ || !pressesButton(*key)) return false;
  QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat(),
                  static_cast<quint16>(key->count()));
  QCoreApplication::sendEvent(watched, &space);
  // Not taken by the button (a disabled one): it goes on to the items around it.
  event->setAccepted(space.isAccepted());
  return true;
}

}  // namespace velmora::bar
