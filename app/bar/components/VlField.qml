import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The frame of a text input, given as its contentItem (or laid behind it): a filled box that
// shows while `focused` (the caller's own focus state) that the input has the keyboard. With
// its `outline`, the border and a soft halo 3 pixels round it light up; a field drawn without
// the outline is tinted instead, so the field with the caret can still be told. The halo
// draws outside the box and never changes its size.
Control {
    id: root

    property bool focused: false
    property bool outline: true

    padding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        objectName: "fill"
        radius: 8
        color: root.focused && !root.outline ? Qt.tint(Theme.bg2, Theme.accentSoft) : Theme.bg2

        Rectangle {
            objectName: "halo"
            z: -1
            anchors.fill: parent
            anchors.margins: -3
            radius: 11
            color: root.focused && root.outline ? Theme.accentSoft : "transparent"
        }
    }

    Rectangle {
        objectName: "border"
        anchors.fill: parent
        z: 1
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: root.focused && root.outline ? Theme.accent : Theme.fieldLine
    }
}
