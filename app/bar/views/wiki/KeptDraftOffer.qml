import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// The offer of changes kept when Velmora last had to end, in the model's words: restore them
// into the editor, or, when their page is gone from the server, save them as a new note; or
// discard them.
RowLayout {
    id: root

    property string text
    property bool pageGone: false

    signal restore()
    signal saveAsNote()
    signal discard()

    spacing: 10

    Notice {
        objectName: "keptDraftNotice"
        Layout.fillWidth: true
        text: root.text
    }
    GhostButton {
        objectName: "restoreKeptDraft"
        visible: !root.pageGone
        small: true
        text: "Restore Changes"
        onClicked: root.restore()
    }
    GhostButton {
        objectName: "keptDraftAsNote"
        visible: root.pageGone
        small: true
        text: "Save as New Note\u2026"
        onClicked: root.saveAsNote()
    }
    GhostButton {
        objectName: "discardKeptDraft"
        small: true
        destructive: true
        text: "Discard"
        onClicked: root.discard()
    }
}
