import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The frame of a text input, given as its contentItem: a filled box whose border, and a
// soft halo 3 pixels around it, light up while `focused` (the caller's own focus state).
// The halo draws outside the box and never changes its size.
Control {
    id: root

    property bool focused: false

    padding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        radius: 8
        color: Theme.bg2

        Rectangle {
            objectName: "halo"
            z: -1
            anchors.fill: parent
            anchors.margins: -3
            radius: 11
            color: root.focused ? Theme.accentSoft : "transparent"
        }
    }

    Rectangle {
        objectName: "border"
        anchors.fill: parent
        z: 1
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: root.focused ? Theme.accent : Theme.fieldLine
    }
}
