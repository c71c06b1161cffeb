import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// One entry of a VlMenu. Its text is `label`, shown exactly as given: a name from outside is
// never read as markup or as a mnemonic. The stock `text` stays empty. An entry that opens a
// submenu shows a chevron; one the window has a key for shows the key.
MenuItem {
    id: root

    property string label
    // One of a run of choices: the chosen one shows a dot, where a switch shows a check.
    property bool exclusive: false
    // False: the entry keeps its place in the menu but is neither shown nor given room.
    property bool listed: true
    // The window's key for the same action ("Ctrl+R"), shown at the trailing edge.
    property string shortcut

    readonly property real arrowRoom: subMenu ? 18 : 0

    text: ""
    visible: listed
    implicitHeight: listed ? 30 : 0
    leftPadding: 10
    rightPadding: 10
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding + arrowRoom
    Accessible.name: label

    contentItem: MenuRow {
        label: root.label
        checkable: root.checkable
        checked: root.checked
        exclusive: root.exclusive
        shortcut: root.shortcut
        markRoom: (root.menu as VlMenu)?.marked ?? false
        enabled: root.enabled
    }
    indicator: null
    arrow: Icon {
        x: root.width - width - root.rightPadding
        y: (root.height - height) / 2
        visible: root.subMenu !== null
        name: "chevron-right"
        size: 10
        color: Theme.ink3
    }
    background: Rectangle {
        color: root.highlighted ? Theme.bg3 : "transparent"
        radius: 6
    }
}
