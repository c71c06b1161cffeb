import QtQuick
import Velmora.Kit
import Velmora.Bar
import Velmora.BrainWeb

// The Brain page's web view with its forwarder. The web engine lives in a module of its own,
// read only when this is first made, so the app starts and idles in the tray without it.
// The keyboard reaches the map as the page's last stop, with the ring round it; inside, Tab
// walks the map's own controls and leaves past the last one; Ctrl+Tab and Ctrl+Shift+Tab
// leave it at once, as a text view is left, which the map says while the keyboard is in it.
Item {
    id: root

    // Whether the keyboard is inside the map.
    readonly property bool holdsKeyboard: within(Window.activeFocusItem)

    function within(item) {
        for (let up = item; up; up = up.parent) {
            if (up === root)
                return true
        }
        return false
    }
    // Gives the keyboard to the window's next (or previous) control outside the map.
    function leave(forward) {
        let next = Window.activeFocusItem
        do
            next = next ? next.nextItemInFocusChain(forward) : null
        while (next && within(next))
        if (next)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    // Given once; the view's forwarder opens then.
    property BrainAccess access
    signal failed(int domain, int code)

    BrainProfile {
        id: gate
        access: root.access
    }

    BrainWebPage {
        id: page
        anchors.fill: parent
        gate: gate
        backgroundColor: Theme.bg
        onFailed: (domain, code) => root.failed(domain, code)
    }

    KeyboardFocus {
        id: keyboardFocus
        item: page
    }
    // Inside the map's edge: the window around it may end there.
    FocusRing {
        z: 1
        shown: keyboardFocus.shown
        outset: -1
    }
    Rectangle {
        objectName: "leaveHint"
        z: 1
        visible: keyboardFocus.shown
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        width: Math.min(parent.width - 28, hint.implicitWidth + 24)
        height: hint.implicitHeight + 12
        radius: height / 2
        color: Theme.bg2
        border.width: 1
        border.color: Theme.line2
        VlText {
            id: hint
            objectName: "leaveHintText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            elide: Text.ElideRight
            text: "Ctrl+Tab or Ctrl+Shift+Tab leaves the map"
            font: Theme.textFont(12)
            color: Theme.ink2
        }
    }
    Shortcut {
        sequence: "Ctrl+Tab"
        enabled: root.holdsKeyboard
        onActivated: root.leave(true)
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Tab", "Ctrl+Backtab"]
        enabled: root.holdsKeyboard
        onActivated: root.leave(false)
    }

    // Only a primary or middle click or Return of the user on the page lets one outside link
    // open; any other click or key ends what the last one allowed.
    UserInputWatcher {
        target: page
        onActed: gate.userActed()
        onActedOtherwise: gate.userActedOtherwise()
    }
}
