pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// Scopes a page to one project or to all: "All Projects" (the empty text), a divider when
// there are names, then one item per name. `selection` is the owner's; a choice comes back
// through `chosen`. `labels`, when given, are the items' texts in the order of `names`.
GhostButton {
    id: root

    property string selection
    property var names: []
    property var labels: []

    signal chosen(string name)

    objectName: "projectPicker"
    iconName: "folder"
    text: (root.selection === "" ? "All Projects" : root.selection).replace(/&/g, "&&")
    implicitWidth: Math.max(150, implicitContentWidth + leftPadding + rightPadding)
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: "Scope to one project"
    Accessible.name: "Project"
    onClicked: menu.popup(root, 0, root.height + 4)

    Menu {
        id: menu
        objectName: "projectMenu"

        MenuItem {
            objectName: "allProjects"
            text: "All Projects"
            checkable: true
            checked: root.selection === ""
            onTriggered: root.chosen("")
        }
        MenuSeparator {
            visible: root.names.length > 0
            height: visible ? implicitHeight : 0
        }
        Repeater {
            model: root.names
            MenuItem {
                required property string modelData
                required property int index
                text: (root.labels[index] ?? modelData).replace(/&/g, "&&")
                checkable: true
                checked: root.selection === modelData
                onTriggered: root.chosen(modelData)
            }
        }
    }
}
