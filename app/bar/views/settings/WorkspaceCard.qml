import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// The saved workspaces of this server: which one is active and as whom, the default one,
// switching, signing out of one, and adding another.
SettingsCard {
    id: root

    property var workspace: null
    // The account's labels: the Settings page state.
    property var page: null

    readonly property var workspaces: !!workspace && workspace.workspaces ? workspace.workspaces : []
    readonly property string activeId: !!workspace && workspace.activeId ? workspace.activeId : ""
    readonly property string defaultId: !!workspace && workspace.defaultId ? workspace.defaultId : ""
    // The picker's entries: "Not chosen", then each saved workspace by its display name.
    readonly property var pickerEntries: {
        const entries = [{ label: "Not chosen", id: "" }]
        for (const w of workspaces)
            entries.push({ label: displayName(w), id: w.id })
        return entries
    }
    // The picker's entry of the default: "Not chosen" first, then the workspaces.
    readonly property int defaultIndex: workspaces.findIndex(w => w.id === defaultId) + 1

    signal destructive(string title, string detail, string button, var action)

    function displayName(entry) { return entry.name !== "" ? entry.name : entry.id }

    objectName: "workspaceCard"
    title: "Workspace"
    footer: "Each workspace has its own sign-in. Add Workspace opens the browser: pick the workspace on the approval "
            + "page, then approve. Sync and the job runner use the default workspace's sign-in; each repository syncs "
            + "to the workspace it names."

    SettingsRow {
        title: "Current"
        VlSelectableText {
            objectName: "current"
            anchors.verticalCenter: parent.verticalCenter
            text: root.page ? root.page.currentWorkspace : "Not signed in"
            font: Theme.textFont(13)
            color: root.page && root.page.identityKnown ? Theme.ink : Theme.ink3
        }
    }
    SettingsRow {
        title: "Connected as"
        VlSelectableText {
            objectName: "connectedAs"
            anchors.verticalCenter: parent.verticalCenter
            text: root.page ? root.page.connectedAs : "\u2014"
            font: Theme.textFont(13)
            color: root.page && root.page.identityKnown ? Theme.ink : Theme.ink3
        }
    }
    SettingsRow {
        title: "Default workspace"
        VlPicker {
            id: picker
            objectName: "defaultPicker"
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "Default workspace"
            font: Theme.textFont(13)
            textRole: "label"
            valueRole: "id"
            model: root.pickerEntries
            currentIndex: root.defaultIndex
            // A new list resets the picker's index: it follows the default again.
            onModelChanged: currentIndex = Qt.binding(() => root.defaultIndex)
            VlToolTip {
                shown: picker.hovered && !picker.popup.visible
                delay: 600
                text: "Sessions with no workspace of their own, and the job runner, use this workspace's sign-in."
            }
            onActivated: (index) => {
                const chosen = valueAt(index)
                // The model confirms and republishes; the picker follows its default again.
                currentIndex = Qt.binding(() => root.defaultIndex)
                if (chosen !== root.defaultId)
                    root.workspace.setDefault(chosen)
            }
        }
    }
    VlRow {
        objectName: "defaultWarning"
        visible: root.defaultId === ""
        Notice {
            width: Math.min(parent.width, implicitWidth)
            kind: Notice.Kind.Warn
            text: root.workspaces.length === 0
                  ? "Choose a default workspace: sign in to a workspace below first."
                  : "Choose a default workspace. Until then, sessions with no workspace of their own are held."
        }
    }
    // The rows read the card's properties; this qmllint cannot see its id from the delegate.
    // qmllint disable unqualified
    Repeater {
        model: root.workspaces
        VlRow {
            id: entryRow
            required property var modelData
            readonly property bool active: modelData.id === root.activeId
            objectName: "workspace-" + modelData.id

            RowLayout {
                width: parent.width
                spacing: 12
                Icon {
                    objectName: "mark"
                    name: entryRow.active ? "check-circle" : "circle"
                    size: 14
                    color: entryRow.active ? Theme.accent : Theme.ink3
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    VlText {
                        objectName: "name"
                        Layout.fillWidth: true
                        text: root.displayName(entryRow.modelData)
                        font: Theme.textFont(14, Font.DemiBold)
                        color: Theme.ink
                        elide: Text.ElideRight
                    }
                    VlText {
                        objectName: "id"
                        Layout.fillWidth: true
                        visible: entryRow.modelData.name !== ""
                        text: entryRow.modelData.id
                        font: Theme.monoFont(11)
                        color: Theme.ink3
                        elide: Text.ElideRight
                    }
                }
                GhostButton {
                    objectName: "switchButton"
                    visible: !entryRow.active
                    small: true
                    text: "Switch"
                    onClicked: root.workspace.switchTo(entryRow.modelData.id)
                }
                GhostButton {
                    objectName: "signOutButton"
                    small: true
                    destructive: true
                    text: "Sign Out"
                    onClicked: root.destructive(
                        "Sign out of " + root.displayName(entryRow.modelData) + "?",
                        "Its saved sign-in is removed from this computer. Sessions routed to it are held until you sign in again.",
                        "Sign Out", () => root.workspace.remove(entryRow.modelData.id))
                }
            }
        }
    }
    // qmllint enable unqualified
    SettingsRow {
        title: "Add a workspace"
        SignInControls {
            workspace: root.workspace
        }
    }
}
