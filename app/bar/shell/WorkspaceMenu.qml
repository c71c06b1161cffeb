import QtQuick
import Velmora.Kit
import Velmora.Bar

// The saved workspaces to switch between (the active one checked), then adding and managing
// workspaces. Names show as plain text.
VlMenu {
    id: root

    // None: signed out.
    property WorkspaceModel workspace
    required property Router router

    readonly property var rows: WindowTables.workspaceMenu(
        workspace ? workspace.signedIn : false, workspace ? workspace.activeId : "",
        workspace ? workspace.activeName : "", workspace ? workspace.workspaces : [])

    function choose(row) {
        if (row.kind === WorkspaceMenuRow.Workspace) {
            if (!row.checked && workspace)
                workspace.switchTo(row.workspaceId)
        } else if (row.kind === WorkspaceMenuRow.AddWorkspace) {
            router.destination = Destination.Settings
            if (workspace)
                workspace.startSignIn()
        } else if (row.kind === WorkspaceMenuRow.ManageWorkspaces) {
            router.destination = Destination.Settings
        }
    }

    onRowsChanged: rebuild()
    Component.onCompleted: rebuild()

    // The rows' items, made again whenever the rows change. The menu's list owns them, so the script
    // engine's collector never takes them while the menu is closed.
    function rebuild() {
        for (let i = count - 1; i >= 0; --i) {
            const old = itemAt(i)
            if (old)
                removeItem(old)  // and destroyed
        }
        for (let i = 0; i < rows.length; ++i)
            addItem(rows[i].kind === WorkspaceMenuRow.Divider ? dividerMaker.createObject(root.contentItem)
                                               : rowMaker.createObject(root.contentItem, { modelData: rows[i] }))
    }

    Component {
        id: dividerMaker
        VlMenuSeparator {}
    }
    Component {
        id: rowMaker
        VlMenuItem {
            id: item
            required property var modelData
            readonly property int kind: modelData.kind
            objectName: "workspaceMenuRow"
            label: modelData.title
            checkable: kind === WorkspaceMenuRow.Workspace || kind === WorkspaceMenuRow.Current
            checked: modelData.checked
            // The mark follows the active workspace, not the click.
            onTriggered: {
                checked = Qt.binding(() => item.modelData.checked)
                root.choose(modelData)
            }
        }
    }
}
