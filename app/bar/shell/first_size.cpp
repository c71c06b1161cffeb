#include "shell/first_size.hpp"

#include <QScreen>
#include <QWindow>

namespace velmora::bar {

void fitToScreen(QWindow& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  // Made now, so that its frame is known where the platform knows it before the window shows.
  window.create();
  const QRect room = screen->availableGeometry();
  const QSize inside = room.size().shrunkBy(window.frameMargins());
  const QSize wanted = window.size();
  window.setMinimumSize(window.minimumSize().boundedTo(inside));
  window.resize(wanted.boundedTo(inside));
  // Cut to the room, it fills it: where the platform would place a window of its wished size,
  // part of it would lie off screen.
  if (window.size() != wanted) window.setFramePosition(room.topLeft());
}

}  // namespace velmora::bar
