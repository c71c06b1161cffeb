/*
 * Gives the key texts for window actions from a fixed switch and those for pages from their place
 * in the sidebar, so regrouping the sidebar renumbers the pages.
 */
#include "kit/navigation/shortcuts.hpp"

#include <algorithm>

namespace velmora::kit::window {

QString shortcutText(WindowKey key) {
  switch (key) {
    case WindowKey::NewNote:
      return QStringLiteral("Ctrl+N");
    case WindowKey::Search:
      return QStringLiteral("Ctrl+K");
    case WindowKey::SyncNow:
      return QStringLiteral("Ctrl+R");
    case WindowKey::CloseWindow:
      return QStringLiteral("Ctrl+W");
    case WindowKey::Quit:
      return QStringLiteral("Ctrl+Q");
  }
  return {};
}

QString pageShortcut(Destination destination) {
  const std::vector<Destination> order = sidebarOrder();
  const auto place = std::find(order.begin(), order.end(), destination);
  if (place == order.end()) return {};
  // Places count from 0 and keys from 1: Timeline, at place 2, gets Ctrl+3.
  return QStringLiteral("Ctrl+%1").arg(place - order.begin() + 1);
}

}  // namespace velmora::kit::window
