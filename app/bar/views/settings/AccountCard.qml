import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The account: the server address with its Apply step, whether this workspace is signed
// in (and signing out of it), and the sign-in controls while nobody is.
SettingsCard {
    id: root

    property var page: null
    property var workspace: null

    readonly property bool signedIn: !!workspace && workspace.signedIn === true
    readonly property string activeName: !!workspace && workspace.activeName ? workspace.activeName : ""
    readonly property string authProblem: !!workspace && workspace.authProblem ? workspace.authProblem : ""

    signal destructive(string title, string detail, string button, var action)

    objectName: "accountCard"
    title: "Account"
    footer: "The token is kept in your login keyring and only sent in the Authorization header to this server."

    SettingsRow {
        title: "Server"

        VlField {
            anchors.verticalCenter: parent.verticalCenter
            focused: contentItem.activeFocus
            outline: false
            implicitWidth: Math.max(260, implicitContentWidth + leftPadding + rightPadding)
            contentItem: VlTextField {
                objectName: "serverField"
                Accessible.name: "Server"
                placeholderText: root.page ? root.page.defaultServer : ""
                text: root.page ? root.page.serverDraft : ""
                selectByMouse: true
                onTextEdited: root.page.serverDraft = text
                // Return applies nothing: only the button does.
                Keys.onReturnPressed: (event) => { event.accepted = true }
                Keys.onEnterPressed: (event) => { event.accepted = true }
            }
        }
        GhostButton {
            objectName: "applyButton"
            anchors.verticalCenter: parent.verticalCenter
            small: true
            text: "Apply"
            enabled: !!root.page && root.page.canApply
            onClicked: root.page.applyServer()
        }
    }

    VlRow {
        objectName: "serverErrorRow"
        visible: !!root.page && root.page.serverError !== ""
        Notice {
            objectName: "serverError"
            width: Math.min(parent.width, implicitWidth)
            kind: Notice.Kind.Error
            text: root.page ? root.page.serverError : ""
        }
    }

    SettingsRow {
        title: "Status"

        Tag {
            objectName: "signedInTag"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.signedIn
            text: "Signed in"
            style: Tag.Style.Accent
        }
        GhostButton {
            objectName: "signOutButton"
            anchors.verticalCenter: parent.verticalCenter
            // A long workspace name is elided: the row keeps room for its title.
            width: Math.min(implicitWidth, root.width / 2)
            visible: root.signedIn
            small: true
            destructive: true
            plainText: root.activeName !== "" ? "Sign Out of " + root.activeName : "Sign Out"
            onClicked: root.destructive(
                "Sign out of " + (root.activeName !== "" ? root.activeName : "this workspace") + "?",
                "Its saved sign-in is removed from this computer. Sessions routed to it are held until you sign in again.",
                "Sign Out", () => root.workspace.signOut())
        }
        VlText {
            objectName: "notSignedIn"
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.signedIn
            text: "Not signed in"
            font: Theme.textFont(13)
            color: Theme.ink3
        }
    }

    // Why the saved sign-in is not used (the server refused it, or it is too long to use).
    VlRow {
        objectName: "authProblemRow"
        visible: !root.signedIn && root.authProblem !== ""
        Notice {
            objectName: "authProblem"
            width: parent.width
            kind: Notice.Kind.Warn
            text: root.authProblem
        }
    }

    VlRow {
        objectName: "accountNoticeRow"
        visible: accountNotice.text !== ""
        AccountNotice {
            id: accountNotice
            width: parent.width
            workspace: root.workspace
        }
    }

    VlRow {
        objectName: "signInRow"
        visible: !root.signedIn
        SignInControls {
            width: parent.width
            workspace: root.workspace
        }
    }
}
