import QtQuick
import Velmora.Bar

// The product mark: a ring in the ink colour around an accent dot that glows in the dark
// scheme. Decorative.
Item {
    id: root

    property real size: 20

    readonly property var geometry: Design.markGeometry(size)

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        objectName: "ring"
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: root.geometry.ringWidth
        border.color: Theme.ink
    }
    Glow {
        objectName: "glow"
        visible: Theme.dark
        diameter: root.geometry.dotDiameter
        reach: root.geometry.glowRadius
        color: Theme.accent
        strength: 0.5
    }
    Rectangle {
        objectName: "dot"
        anchors.centerIn: parent
        width: root.geometry.dotDiameter
        height: width
        radius: width / 2
        color: Theme.accent
    }
}
