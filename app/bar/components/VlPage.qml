import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A whole page or sheet: the page background, and the text face and secondary ink that
// the text inside takes unless it sets its own.
Pane {
    padding: 0
    font: Theme.textFont(14)
    palette.windowText: Theme.ink2
    palette.text: Theme.ink2
    background: Rectangle {
        color: Theme.bg
    }
}
