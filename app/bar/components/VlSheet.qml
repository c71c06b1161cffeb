import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmora.Bar

// The frame of every modal sheet and dialog: centred over the window, the shade under it, a
// rounded panel with a hairline border. `fill`: the panel's colour.
Dialog {
    id: root

    property color fill: Theme.bg

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 560
    padding: 20

    T.Overlay.modal: ModalShade {}
    background: Rectangle {
        radius: 14
        color: root.fill
        border.width: 1
        border.color: Theme.line2
    }
}
