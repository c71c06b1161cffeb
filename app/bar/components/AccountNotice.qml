import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// What a sign-out left undone (the keyring kept the saved sign-in), from the workspace
// model's notice, until the user dismisses it. Hidden while there is none.
ColumnLayout {
    id: root

    // The workspace model (or anything with `notice` and `dismissNotice()`).
    property var workspace: null

    readonly property string text: workspace !== null && workspace.notice ? workspace.notice : ""

    visible: text !== ""
    spacing: 6

    Notice {
        objectName: "accountNoticeText"
        Layout.fillWidth: true
        kind: Notice.Kind.Warn
        text: root.text
    }
    GhostButton {
        objectName: "dismissAccountNotice"
        small: true
        text: "Dismiss"
        onClicked: root.workspace.dismissNotice()
    }
}
