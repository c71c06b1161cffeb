import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The sheet that connects the model of one role, shown while the page has an editor open.
// The API key field is a password field: it shows no characters, and its text cannot be
// copied or cut out of it.
VlSheet {
    id: root

    // The kit's ModelEditorModel, or none.
    property var editor: null

    spokenTitle: editor ? editor.title : ""
    focus: true
    visible: !!editor
    closePolicy: Popup.NoAutoClose

    Shortcut {
        sequence: "Escape"
        enabled: root.visible
        onActivated: root.editor.cancel()
    }

    contentItem: ModelEditorForm {
        editor: root.editor
    }
}
