import QtQuick
import QtQuick.Shapes
import Velmora.Bar

// A small capsule label, never wrapped, cut or stretched. Tinted: text in the tint on a
// 14 % wash of it; dashed: a dashed outline; accent: a solid accent outline.
Item {
    id: root

    enum Style { Tinted, Dashed, Accent }

    property string text
    property int style: Tag.Style.Dashed
    property color tint: Theme.accent
    property string iconName

    readonly property color foreground: style === Tag.Style.Tinted ? tint
                                       : style === Tag.Style.Accent ? Theme.accent : Theme.ink3

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: height / 2
        visible: root.style === Tag.Style.Tinted
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.14)
    }

    Rectangle {
        objectName: "outline"
        anchors.fill: parent
        radius: height / 2
        visible: root.style === Tag.Style.Accent
        color: "transparent"
        border.width: 1
        border.color: Theme.accent
    }

    // A capsule's outline, half a pixel inside the edge so the 1-pixel line stays inside.
    Shape {
        objectName: "dashes"
        anchors.fill: parent
        visible: root.style === Tag.Style.Dashed
        antialiasing: true

        ShapePath {
            id: capsule
            readonly property real r: root.height / 2 - 0.5
            strokeColor: Theme.line
            strokeWidth: 1
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [3, 3]
            capStyle: ShapePath.FlatCap
            startX: root.height / 2
            startY: 0.5
            PathLine { x: root.width - root.height / 2; y: 0.5 }
            PathArc { x: root.width - root.height / 2; y: root.height - 0.5; radiusX: capsule.r; radiusY: capsule.r }
            PathLine { x: root.height / 2; y: root.height - 0.5 }
            PathArc { x: root.height / 2; y: 0.5; radiusX: capsule.r; radiusY: capsule.r }
        }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconName !== ""
            name: root.iconName
            size: 10
            color: root.foreground
        }
        VlText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: Theme.monoFont(10, Font.Medium, { letterSpacing: 0.8, capitalization: Font.AllUppercase })
            color: root.foreground
        }
    }
}
