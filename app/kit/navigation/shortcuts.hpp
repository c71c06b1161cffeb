#pragma once

#include <QString>

#include "kit/navigation/destination.hpp"

// The keys that act anywhere in the main window. The window binds them from here and its
// menus show each beside its entry, so a menu never names a key that does something else.
namespace velmora::kit::window {

enum class WindowKey { NewNote, Search, SyncNow, CloseWindow, Quit };

// As a key sequence reads it, e.g. "Ctrl+N".
QString shortcutText(WindowKey key);
// "Ctrl+1" … "Ctrl+8": the pages in the sidebar's order.
QString pageShortcut(Destination destination);

}  // namespace velmora::kit::window
