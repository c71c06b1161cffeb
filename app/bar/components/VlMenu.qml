import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A pop-up menu in the page's colours, as wide as its widest entry, its entries' texts in line
// whether they carry a mark or not. Its entries are VlMenuItem and VlMenuSeparator. As it
// closes, the keyboard goes back where it was.
Menu {
    id: root

    readonly property FocusReturn focusReturn: FocusReturn { popup: root }

    // The entries' widest wish, read again as entries come and go.
    readonly property real widestEntry: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }
    // Whether any entry can be checked: the others keep room for a mark too.
    readonly property bool marked: {
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry && entry.checkable)
                return true
        }
        return false
    }

    padding: 4
    // A menu leaves the window as it is: no shade over it.
    dim: false
    // At most 420 wide: a longer entry elides.
    implicitWidth: Math.max(180, Math.min(420, widestEntry + leftPadding + rightPadding))

    background: PopupPanel {}
    // The entries made for submenus (addMenu) look like the others.
    delegate: VlMenuItem {}
}
