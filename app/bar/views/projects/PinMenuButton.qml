pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A pull-down that pins one folder of a project: "Default", then the saved workspaces.
GhostButton {
    id: root

    property string title
    property var workspaces: []

    signal pinned(string workspace)

    small: true
    font: Theme.textFont(12)
    text: title.replace(/&/g, "&&")
    onClicked: menu.popup(root, 0, root.height + 4)

    Menu {
        id: menu
        objectName: "pinMenu"

        MenuItem {
            text: "Default"
            onTriggered: root.pinned("default")
        }
        Repeater {
            model: root.workspaces
            MenuItem {
                required property var modelData
                text: String(modelData.name).replace(/&/g, "&&")
                onTriggered: root.pinned(modelData.id)
            }
        }
    }
}
