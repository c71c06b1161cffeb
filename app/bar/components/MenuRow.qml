import QtQuick
import Velmora.Bar

// What one entry of a menu or a picker's list shows: a mark (room kept for it when the entry
// can be checked, or when others beside it can, so their texts line up; a check for a switch,
// a dot for one of a run of choices) and the entry's text as typed.
Row {
    id: root

    property string label
    property bool checkable: false
    property bool checked: false
    // One of a run of choices, of which one is chosen.
    property bool exclusive: false
    // Room for a mark though this entry has none.
    property bool markRoom: false
    property font font: Theme.textFont(13)

    spacing: 8

    Icon {
        objectName: "menuRowMark"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.checkable || root.markRoom
        name: root.exclusive ? "radio" : "check-circle"
        size: 12
        color: Theme.accent
        opacity: root.checkable && root.checked ? 1 : 0
    }
    VlText {
        objectName: "menuRowLabel"
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        font: root.font
        color: root.enabled ? Theme.ink : Theme.ink3
    }
}
