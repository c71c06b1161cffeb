import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// The two ways of signing in that the workspace model offers, and how the last one went:
// the buttons (with the error of a failed attempt), or the code to confirm in the browser
// while the model waits. Starts nothing by itself; every change it shows is the model's.
ColumnLayout {
    id: root

    // The workspace model (or anything with its sign-in members).
    property var workspace: null

    readonly property bool waiting: workspace !== null && workspace.signInWaiting
    readonly property bool failed: workspace !== null && workspace.signInFailed
    // Why the saved sign-in could not be read from the keyring (it is there, but locked away).
    readonly property string keyringProblem: workspace !== null && workspace.keyringProblem
                                             ? workspace.keyringProblem : ""

    spacing: 10

    // Return presses the browser sign-in while the buttons show.
    Keys.onReturnPressed: (event) => {
        if (root.waiting || root.workspace === null)
            return
        root.workspace.startSignIn()
        event.accepted = true
    }
    Keys.onEnterPressed: (event) => Keys.returnPressed(event)

    ColumnLayout {
        objectName: "waiting"
        Layout.alignment: Qt.AlignHCenter
        visible: root.waiting
        spacing: 10

        Eyebrow {
            Layout.alignment: Qt.AlignHCenter
            text: "Enter this code in the browser"
        }
        Rectangle {
            objectName: "codeBox"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: code.implicitWidth + 36
            implicitHeight: code.implicitHeight + 16
            radius: 8
            color: Theme.accentSoft
            border.color: Theme.accent
            border.width: 1

            TextEdit {
                id: code
                objectName: "code"
                anchors.centerIn: parent
                text: root.workspace !== null ? root.workspace.signInCode : ""
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                font: Theme.monoFont(26, Font.Medium)
                color: Theme.ink
                selectionColor: Theme.accentSoft
                selectedTextColor: Theme.ink
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 7

            VlBusyIndicator {
                running: root.waiting
            }
            VlText {
                text: "Waiting for approval…"
                font: Theme.textFont(13)
                color: Theme.ink3
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter

            GhostButton {
                objectName: "openAgain"
                visible: root.workspace !== null && root.workspace.signInURL.toString() !== ""
                text: "Open Page Again"
                onClicked: root.workspace.openSignInPage()
            }
            GhostButton {
                objectName: "cancel"
                text: "Cancel"
                onClicked: root.workspace.cancelSignIn()
            }
        }
    }

    ColumnLayout {
        objectName: "keyring"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 440
        visible: !root.waiting && root.keyringProblem !== ""
        spacing: 8

        Notice {
            objectName: "keyringProblem"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 440
            kind: Notice.Kind.Warn
            text: root.keyringProblem
        }
        GhostButton {
            objectName: "tryKeyringAgain"
            Layout.alignment: Qt.AlignHCenter
            small: true
            text: "Try Again"
            onClicked: root.workspace.retryKeyring()
        }
    }

    RowLayout {
        objectName: "buttons"
        Layout.alignment: Qt.AlignHCenter
        visible: !root.waiting

        PrimaryButton {
            objectName: "browser"
            text: "Sign In with Browser"
            onClicked: root.workspace.startSignIn()
        }
        GhostButton {
            id: cli
            objectName: "cli"
            text: "Use the CLI's Sign-in"
            VlToolTip { shown: cli.hovered; delay: 600; text: "Copy the token `velmora login` saved in the keyring." }
            onClicked: root.workspace.importCLISignIn()
        }
    }

    Notice {
        objectName: "error"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 440
        visible: !root.waiting && root.failed
        kind: Notice.Kind.Error
        text: root.workspace !== null ? root.workspace.signInError : ""
    }
}
