import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmora.Bar

// The sheet that connects the model of one role, shown while the page has an editor open.
// The API key field is a password field: it shows no characters, and its text cannot be
// copied or cut out of it.
Popup {
    id: root

    // The kit's ModelEditorModel, or none.
    property var editor: null

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    visible: !!editor
    closePolicy: Popup.NoAutoClose
    width: 560
    padding: 20

    T.Overlay.modal: ModalShade {}
    background: Rectangle {
        radius: 14
        color: Theme.bg
        border.width: 1
        border.color: Theme.line2
    }

    Shortcut {
        sequence: "Escape"
        enabled: root.visible
        onActivated: root.editor.cancel()
    }

    contentItem: ModelEditorForm {
        editor: root.editor
    }
}
