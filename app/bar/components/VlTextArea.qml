import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The app's text input of many lines, set in a VlField (which draws its box): plain text that
// wraps, in ink, the placeholder in ink3, readable in dark and light alike. Tab and Shift+Tab
// go on to the next and the previous control, as in a form; an editor that takes tabs as text
// (`insertsTabs`) leaves by Ctrl+Tab and Ctrl+Shift+Tab. A screen reader calls it by its
// placeholder; one with no placeholder names itself.
TextArea {
    id: root

    property bool insertsTabs: false

    Accessible.name: placeholderText
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    font: Theme.textFont(13)
    color: Theme.ink
    placeholderTextColor: Theme.ink3
    background: null
    padding: 0

    Keys.onPressed: (event) => {
        const tab = event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab
        if (!tab || root.insertsTabs && !(event.modifiers & Qt.ControlModifier))
            return
        const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
        const next = root.nextItemInFocusChain(forward)
        if (next)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        event.accepted = true
    }
}
