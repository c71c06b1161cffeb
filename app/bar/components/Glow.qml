import QtQuick
import QtQuick.Shapes

// A soft glow around a round shape of `diameter`: `color` at `strength` at the shape's
// edge, fading out `reach` pixels beyond it. Centred in its parent.
Shape {
    id: root

    property real diameter
    property real reach
    property color color
    property real strength: 0.5

    readonly property real outer: diameter / 2 + reach

    anchors.centerIn: parent
    width: outer * 2
    height: outer * 2
    Accessible.ignored: true

    ShapePath {
        strokeColor: "transparent"
        fillGradient: RadialGradient {
            centerX: root.outer
            centerY: root.outer
            centerRadius: root.outer
            focalX: root.outer
            focalY: root.outer
            GradientStop { position: 0; color: Qt.rgba(root.color.r, root.color.g, root.color.b, root.strength) }
            GradientStop {
                position: root.outer > 0 ? root.diameter / 2 / root.outer : 0
                color: Qt.rgba(root.color.r, root.color.g, root.color.b, root.strength)
            }
            GradientStop { position: 1; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0) }
        }
        startX: 0
        startY: root.outer
        PathArc { x: root.outer * 2; y: root.outer; radiusX: root.outer; radiusY: root.outer }
        PathArc { x: 0; y: root.outer; radiusX: root.outer; radiusY: root.outer }
    }
}
