import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A help text shown over the item it is declared in, while `shown`, and while the keyboard
// has put the focus on that item (as a desktop shows a control's help). Always plain text:
// the stock tooltip reads its text as markup, and an image in it is fetched.
ToolTip {
    id: root

    // The owner's hover state (or any condition); the tooltip opens after `delay` ms.
    property bool shown: false
    // False: keyboard focus on the item does not show it (while the item's own popup is open).
    property bool withKeyboardFocus: true

    visible: (shown || withKeyboardFocus && ownerFocus.shown) && text !== ""

    // Watched only where the keyboard can go: a table's cells have tooltips by the hundred.
    KeyboardFocus {
        id: ownerFocus
        item: root.parent && root.parent.activeFocusOnTab ? root.parent : null
    }
    delay: 500
    padding: 6
    leftPadding: 8
    rightPadding: 8
    // A long text (a failure line) wraps rather than crossing the window.
    implicitWidth: Math.min(360, contentItem.implicitWidth + leftPadding + rightPadding)

    contentItem: VlText {
        objectName: "toolTipText"
        text: root.text
        wrapMode: Text.Wrap
        font: Theme.textFont(11)
        color: Theme.ink
    }
    background: PopupPanel {
        radius: 6
    }
}
