import QtQuick
import QtQuick.Shapes

// Paints `color` over the four corners outside a rounded rectangle of `radius`, so square
// content below looks clipped to the rounded shape.
Shape {
    id: root

    property real radius
    property color color

    Accessible.ignored: true

    ShapePath {
        strokeColor: "transparent"
        fillColor: root.color
        fillRule: ShapePath.OddEvenFill
        // The bounding box, then the rounded rectangle inside it: only the corners fill.
        startX: 0; startY: 0
        PathLine { x: root.width; y: 0 }
        PathLine { x: root.width; y: root.height }
        PathLine { x: 0; y: root.height }
        PathLine { x: 0; y: 0 }
        PathMove { x: root.radius; y: 0 }
        PathLine { x: root.width - root.radius; y: 0 }
        PathArc { x: root.width; y: root.radius; radiusX: root.radius; radiusY: root.radius }
        PathLine { x: root.width; y: root.height - root.radius }
        PathArc { x: root.width - root.radius; y: root.height; radiusX: root.radius; radiusY: root.radius }
        PathLine { x: root.radius; y: root.height }
        PathArc { x: 0; y: root.height - root.radius; radiusX: root.radius; radiusY: root.radius }
        PathLine { x: 0; y: root.radius }
        PathArc { x: root.radius; y: 0; radiusX: root.radius; radiusY: root.radius }
    }
}
