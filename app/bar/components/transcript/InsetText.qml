pragma ComponentBehavior: Bound

import QtQuick
import Velmora.Bar

// A tool's input or output: the whole text in the code face, selectable, on the inset look.
// VlInset's panel drawn by a plain rectangle: a control around each block costs more to make,
// and a long transcript makes many.
Rectangle {
    id: root

    property string text

    implicitHeight: body.implicitHeight + 16
    radius: 8
    color: Theme.bg
    border.width: 1
    border.color: Theme.line2

    VlPlainTextEdit {
        id: body
        x: 8
        y: 8
        width: root.width - 16
        text: root.text
        font: Theme.monoFont(11)
        color: Theme.ink2
    }
}
