import QtQuick
import Velmora.Bar

// A settings row with a switch. The switch shows `checked`, which the owner keeps;
// flipping it asks the owner through `toggled` and shows the owner's value afterwards.
SettingsRow {
    id: root

    property bool checked: false
    signal toggled(bool on)

    VlSwitch {
        objectName: "switch"
        label: root.title
        checked: root.checked
        onToggled: {
            const wanted = checked
            checked = Qt.binding(() => root.checked)
            root.toggled(wanted)
        }
    }
}
