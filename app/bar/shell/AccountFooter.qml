import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The account block of the sidebar. Signed in: the workspace's name and the server, opening
// the workspace menu; signed out: "Not signed in", the server and a Sign In button, or why the
// keyring kept the saved sign-in from us ("Keyring locked") and Try Again.
Item {
    id: root

    // None: signed out.
    property WorkspaceModel workspace
    property BarModel bar
    required property Router router

    readonly property var look: WindowTables.accountFooter(
        workspace ? workspace.signedIn : false, workspace ? workspace.activeId : "",
        workspace ? workspace.activeName : "", workspace ? workspace.workspaces : [],
        bar ? bar.serverURL : "", workspace ? workspace.keyringProblemLine : "")

    function signIn() {
        router.destination = Destination.Settings
        if (workspace)
            workspace.startSignIn()
    }

    implicitHeight: row.implicitHeight
    implicitWidth: row.implicitWidth

    // Signed in, the whole block is one button that opens the workspace menu; its texts lie
    // over it and take no clicks.
    AbstractButton {
        id: switcher
        objectName: "switchWorkspace"
        anchors.fill: parent
        visible: root.look.signedIn
        hoverEnabled: true
        ButtonKeys { button: switcher }
        Accessible.role: Accessible.ButtonMenu
        // Named as it reads, the workspace; what it does is its tooltip.
        Accessible.name: root.look.nameLine
        Accessible.description: "Switch workspace"
        background: Item {
            FocusRing { shown: switcher.visualFocus }
        }
        onClicked: menu.popup(root, 0, -menu.implicitHeight - 4)
        VlToolTip {
            shown: switcher.hovered && !menu.opened
            delay: 600
            text: "Switch workspace"
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 8
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            VlText {
                objectName: "accountName"
                Layout.fillWidth: true
                text: root.look.nameLine
                font: Theme.textFont(13, Font.DemiBold)
                color: Theme.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            VlText {
                objectName: "accountServer"
                Layout.fillWidth: true
                text: root.look.serverLine
                font: Theme.monoFont(10.5)
                color: Theme.ink3
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Icon {
            visible: root.look.signedIn
            name: "chevrons-updown"
            size: 10
            color: Theme.ink3
        }
        PrimaryButton {
            objectName: "signIn"
            visible: !root.look.signedIn && !root.look.tryAgain
            small: true
            text: "Sign In"
            onClicked: root.signIn()
        }
        PrimaryButton {
            objectName: "tryKeyringAgain"
            visible: !root.look.signedIn && root.look.tryAgain
            small: true
            text: "Try Again"
            onClicked: if (root.workspace) root.workspace.retryKeyring()
        }
    }

    WorkspaceMenu {
        id: menu
        objectName: "workspaceMenu"
        workspace: root.workspace
        router: root.router
    }
}
