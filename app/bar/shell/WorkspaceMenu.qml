import QtQuick
import QtQuick.Controls.Basic
import Velmora.Kit
import Velmora.Bar

// The saved workspaces to switch between (the active one checked), then adding and managing
// workspaces. Names show as plain text.
Menu {
    id: root

    // The workspace model: signedIn, activeId, activeName, workspaces, switchTo(id), startSignIn().
    property var workspace
    required property Router router

    readonly property var rows: WindowTables.workspaceMenu(
        workspace ? workspace.signedIn : false, workspace ? workspace.activeId : "",
        workspace ? workspace.activeName : "", workspace ? workspace.workspaces : [])

    function choose(row) {
        if (row.kind === "workspace") {
            if (!row.checked && workspace)
                workspace.switchTo(row.workspaceId)
        } else if (row.kind === "add") {
            router.destination = Destination.Settings
            if (workspace)
                workspace.startSignIn()
        } else if (row.kind === "manage") {
            router.destination = Destination.Settings
        }
    }

    background: Rectangle {
        implicitWidth: 220
        color: Theme.bg2
        border.color: Theme.line
        radius: 8
    }

    onRowsChanged: rebuild()
    Component.onCompleted: rebuild()

    // The rows' items, made again whenever the rows change.
    function rebuild() {
        for (let i = count - 1; i >= 0; --i) {
            const old = itemAt(i)
            if (old)
                removeItem(old)  // and destroyed
        }
        for (let i = 0; i < rows.length; ++i)
            addItem(rowMaker.createObject(null, { modelData: rows[i] }))
    }

    Component {
        id: rowMaker
        MenuItem {
            id: item
            required property var modelData
            readonly property string title: modelData.title
            readonly property string kind: modelData.kind
            objectName: "workspaceMenuRow"
            // A control's text reads "&" as a mnemonic: the shown text is the label below.
            text: title.replace(/&/g, "&&")
            enabled: kind !== "divider"
            implicitHeight: kind === "divider" ? 9 : 30
            checkable: modelData.kind === "workspace" || modelData.kind === "current"
            checked: modelData.checked
            contentItem: Item {
                implicitWidth: children[1].implicitWidth
                implicitHeight: children[1].implicitHeight
                Rectangle {
                    visible: item.kind === "divider"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: Theme.line
                }
                Row {
                    visible: item.kind !== "divider"
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check-circle"
                        size: 12
                        color: Theme.accent
                        opacity: item.modelData.checked ? 1 : 0
                    }
                    VlText {
                        objectName: "workspaceMenuTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.title
                        font: Theme.textFont(13)
                        color: Theme.ink
                    }
                }
            }
            indicator: null
            background: Rectangle {
                color: item.highlighted ? Theme.bg3 : "transparent"
                radius: 6
            }
            // The mark follows the active workspace, not the click.
            onTriggered: {
                checked = Qt.binding(() => item.modelData.checked)
                root.choose(modelData)
            }
        }
    }
}
