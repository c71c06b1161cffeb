import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// Content on a raised, rounded panel with a hairline border drawn inside its edge.
Pane {
    id: root

    property real radius: 14
    property color fill: Theme.bg2

    padding: 16
    background: Rectangle {
        radius: root.radius
        color: root.fill
        border.width: 1
        border.color: Theme.line2
    }
}
