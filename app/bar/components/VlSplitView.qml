import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A split view whose divider is a hairline in the theme's colours (the style's own handle
// stays light in dark mode).
SplitView {
    handle: Rectangle {
        implicitWidth: 1
        implicitHeight: 1
        color: Theme.line2
    }
}
