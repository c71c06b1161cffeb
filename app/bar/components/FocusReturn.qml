import QtQuick
import QtQuick.Templates as T

// Gives the keyboard back, as `popup` closes, to the item that held it as the popup opened,
// for the reason it held it, so that a ring shows again where one showed. Left alone, Qt hands
// it to the window's first focus scope: another control, or none. Nothing is given back when
// something outside the popup took the keyboard meanwhile (a page a menu entry opened), nor
// when that item has gone or can no longer take it.
QtObject {
    id: root

    required property T.Popup popup

    property Item holder: null
    property int reason: Qt.OtherFocusReason
    property bool giveBack: false

    // The window the popup shows in, or none.
    function shownIn() {
        return popup.parent ? popup.parent.Window.window : null
    }
    // Whether the keyboard is with nothing in particular in `window`: its root, where a closing
    // popup leaves it, or the popup itself.
    function unclaimed(window) {
        const focused = window.activeFocusItem
        if (!focused || focused === window.contentItem)
            return true
        const panel = popup.contentItem ? popup.contentItem.parent : null
        for (let up = focused; up; up = up.parent) {
            if (up === panel)
                return true
        }
        return false
    }

    readonly property Connections watch: Connections {
        target: root.popup
        function onAboutToShow() {
            const window = root.shownIn()
            root.holder = window ? window.activeFocusItem : null
            root.reason = (root.holder as T.Control)?.focusReason ?? Qt.OtherFocusReason
        }
        function onAboutToHide() {
            const window = root.shownIn()
            root.giveBack = !!window && root.unclaimed(window)
        }
        function onClosed() {
            const holder = root.holder
            root.holder = null
            if (root.giveBack && holder && holder.visible && holder.enabled)
                holder.forceActiveFocus(root.reason)
        }
    }
}
