import QtQuick
import Velmora.Bar

// What one entry of a menu or a picker's list shows: a check mark (room kept for it when
// the entry can be checked) and the entry's text as typed.
Row {
    id: root

    property string label
    property bool checkable: false
    property bool checked: false
    property font font: Theme.textFont(13)

    spacing: 8

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.checkable
        name: "check-circle"
        size: 12
        color: Theme.accent
        opacity: root.checked ? 1 : 0
    }
    VlText {
        objectName: "menuRowLabel"
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        font: root.font
        color: root.enabled ? Theme.ink : Theme.ink3
    }
}
