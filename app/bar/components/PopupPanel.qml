import QtQuick
import Velmora.Bar

// The panel behind every popup of ours (menus, pickers' lists, tooltips), in the page's
// colours in dark and light alike.
Rectangle {
    radius: 8
    color: Theme.bg2
    border.width: 1
    border.color: Theme.line
}
