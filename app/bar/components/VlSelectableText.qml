import QtQuick
import Velmora.Bar

// Text the user can select and copy (messages, notices), never read as markup.
TextEdit {
    id: root

    // The width of its longest line unwrapped: what it needs at most.
    readonly property real naturalWidth: measure.implicitWidth

    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: Theme.ink3
    selectionColor: Theme.accentSoft
    selectedTextColor: Theme.ink
    font: Theme.textFont(13)
    activeFocusOnPress: true

    Text {
        id: measure
        visible: false
        text: root.text
        font: root.font
        textFormat: Text.PlainText
    }
}
