import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmora.Bar

// The frame of every modal sheet and dialog: centred over the window and never taller than it
// (what it holds scrolls where it must), the shade under it, a rounded panel with a hairline
// border. `fill`: the panel's colour. As it closes, the keyboard goes back where it was.
Dialog {
    id: root

    property color fill: Theme.bg
    // The room kept clear above and below it in a window too low for it.
    property real inset: 24
    // The control the keyboard starts on, its ring shown, at every opening; none: the sheet
    // places it itself.
    property Item startFocus: null

    onOpened: {
        if (startFocus)
            startFocus.forceActiveFocus(Qt.TabFocusReason)
    }
    // Each opening starts afresh: a control that kept the focus would get it back from the
    // popup, for the popup's reason, and show no ring.
    onClosed: {
        if (startFocus)
            startFocus.focus = false
    }

    // What a screen reader calls the sheet (the title it shows) and what it says after that (a
    // question's message).
    property string spokenTitle: title
    property string spokenDetail

    readonly property FocusReturn focusReturn: FocusReturn { popup: root }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 560
    height: parent ? Math.min(implicitHeight, parent.height - 2 * inset) : implicitHeight
    padding: 20

    T.Overlay.modal: ModalShade {}
    background: Rectangle {
        radius: 14
        color: root.fill
        border.width: 1
        border.color: Theme.line2
    }

    // The panel on screen is the popup's own item, which a reader meets as the dialog.
    Component.onCompleted: {
        const panel = root.background.parent
        panel.Accessible.name = Qt.binding(() => root.spokenTitle)
        panel.Accessible.description = Qt.binding(() => root.spokenDetail)
    }
}
