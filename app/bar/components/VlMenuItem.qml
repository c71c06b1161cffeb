import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// One entry of a VlMenu. Its text is `label`, shown exactly as given: a name from outside is
// never read as markup or as a mnemonic. The stock `text` stays empty.
MenuItem {
    id: root

    property string label

    text: ""
    implicitHeight: 30
    leftPadding: 10
    rightPadding: 10
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    Accessible.name: label

    contentItem: MenuRow {
        label: root.label
        checkable: root.checkable
        checked: root.checked
        enabled: root.enabled
    }
    indicator: null
    arrow: null
    background: Rectangle {
        color: root.highlighted ? Theme.bg3 : "transparent"
        radius: 6
    }
}
