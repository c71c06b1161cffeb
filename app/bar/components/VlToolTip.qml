import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A help text shown over the item it is declared in, while `shown`. Always plain text: the
// stock tooltip reads its text as markup, and an image in it is fetched.
ToolTip {
    id: root

    // The owner's hover state (or any condition); the tooltip opens after `delay` ms.
    property bool shown: false

    visible: shown && text !== ""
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
