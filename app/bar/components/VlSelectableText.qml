import QtQuick
import Velmora.Bar

// Text the user can select and copy (messages, notices), never read as markup, that also
// tells the width it needs.
VlPlainTextEdit {
    id: root

    // The width of its longest line unwrapped: what it needs at most.
    readonly property real naturalWidth: measure.implicitWidth

    Text {
        id: measure
        visible: false
        text: root.text
        font: root.font
        textFormat: Text.PlainText
    }
}
