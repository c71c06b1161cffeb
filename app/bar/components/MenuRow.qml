import QtQuick
import Velmora.Bar

// What one entry of a menu or a picker's list shows: a mark (room kept for it when the entry
// can be checked, or when others beside it can, so their texts line up; a check for a switch,
// a dot for one of a run of choices), the entry's text as typed, elided where the menu runs
// out of room, and at the trailing edge the key that does the same, if there is one.
Item {
    id: root

    property string label
    property bool checkable: false
    property bool checked: false
    // One of a run of choices, of which one is chosen.
    property bool exclusive: false
    // Room for a mark though this entry has none.
    property bool markRoom: false
    property font font: Theme.textFont(13)
    property int labelElide: Text.ElideRight
    // The key, as a key sequence reads it ("Ctrl+R"); empty: none.
    property string shortcut

    // The key's room beside the text: it never elides, the text gives way.
    readonly property real shortcutRoom: shortcut === "" ? 0 : keys.implicitWidth + 24

    // What it needs unelided, whatever width it is given.
    implicitWidth: (mark.visible ? mark.width + line.spacing : 0) + label.implicitWidth + shortcutRoom
    implicitHeight: line.implicitHeight

    Row {
        id: line
        anchors.fill: parent
        spacing: 8

        Icon {
            id: mark
            objectName: "menuRowMark"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.checkable || root.markRoom
            name: root.exclusive ? "radio" : "check-circle"
            size: 12
            color: Theme.accent
            opacity: root.checkable && root.checked ? 1 : 0
        }
        VlText {
            id: label
            objectName: "menuRowLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, root.width - root.shortcutRoom - x))
            elide: root.labelElide
            text: root.label
            font: root.font
            color: root.enabled ? Theme.ink : Theme.ink3
        }
    }
    VlText {
        id: keys
        objectName: "menuRowShortcut"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.shortcut !== ""
        text: root.shortcut
        font: Theme.textFont(12)
        color: Theme.ink3
    }
}
