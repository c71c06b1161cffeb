pragma ComponentBehavior: Bound

import QtQuick
import Velmora.Bar

// A pull-down that pins one folder of a project: "Default", then the saved workspaces.
GhostButton {
    id: root

    property string title
    property var workspaces: []

    signal pinned(string workspace)

    small: true
    font: Theme.textFont(12)
    plainText: title
    onClicked: menu.popup(root, 0, root.height + 4)

    VlMenu {
        id: menu
        objectName: "pinMenu"

        VlMenuItem {
            label: "Default"
            onTriggered: root.pinned("default")
        }
        Repeater {
            model: root.workspaces
            VlMenuItem {
                required property var modelData
                label: String(modelData.name)
                onTriggered: root.pinned(modelData.id)
            }
        }
    }
}
