import QtQuick
import Velmora.Bar

// Text the user can select and copy (messages, notices, a setting's value), never read as
// markup. Where a layout sizes it to its text, `measured` makes it tell the width it needs. A
// screen reader meets it as text, and reads what it shows.
VlPlainTextEdit {
    id: root

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // Measuring lays the whole text out again on one line: a record body of 60,000 characters
    // took the window minutes to draw, so only the short texts that need the width pay for it.
    property bool measured: false
    // The width of its longest line unwrapped: what it needs at most (0 unless `measured`).
    readonly property real naturalWidth: measure.implicitWidth

    Text {
        id: measure
        visible: false
        text: root.measured ? root.text : ""
        font: root.font
        textFormat: Text.PlainText
    }
}
