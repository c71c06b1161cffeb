import QtQuick
import QtQuick.Shapes
import Velmora.Bar

// A turning three-quarter ring, for the busy indicator.
Item {
    id: root

    property real size: 16
    property bool running: true

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.fill: parent
        visible: root.running
        antialiasing: true

        ShapePath {
            id: arc
            readonly property real r: root.size / 2 - 1
            strokeColor: Theme.ink3
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: root.size / 2
            startY: 1
            PathArc { x: root.size - 1; y: root.size / 2; radiusX: arc.r; radiusY: arc.r }
            PathArc { x: root.size / 2; y: root.size - 1; radiusX: arc.r; radiusY: arc.r }
            PathArc { x: 1; y: root.size / 2; radiusX: arc.r; radiusY: arc.r }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.running && root.visible
        }
    }
}
