pragma ComponentBehavior: Bound

import QtQuick
import Velmora.Bar

// The tool names of a turn whose calls hold nothing to open: one chip per name, counted.
Row {
    id: root

    property var chips: []
    property int more: 0

    spacing: 4

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        name: "wrench"
        size: 10
    }
    Repeater {
        model: root.chips
        Tag {
            required property string modelData
            objectName: "toolChip"
            anchors.verticalCenter: parent.verticalCenter
            text: modelData
            style: Tag.Style.Dashed
        }
    }
    VlText {
        objectName: "moreTools"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.more > 0
        text: "+" + root.more
        font: Theme.textFont(11)
        color: Theme.ink3
    }
}
