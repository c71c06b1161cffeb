import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The outlined secondary button; lit in its tint (accent, or danger when destructive)
// while the pointer is over it and it is enabled.
Button {
    id: root

    property bool small: false
    property bool destructive: false
    property string iconName
    // Text from outside (a name): shown exactly as given, never a mnemonic. The stock `text`
    // then stays empty; it is for our own labels, where "&&" shows one ampersand.
    property string plainText
    // What the label shows, and the name it is spoken by.
    readonly property string shownText: plainText !== "" ? plainText : Design.mnemonicText(text)

    readonly property color tint: destructive ? Theme.danger : Theme.accent
    readonly property bool live: Design.ghostLive(hovered, enabled)

    hoverEnabled: true
    font: Theme.textFont(small ? 12 : 13, Font.Medium)
    leftPadding: small ? 9 : 12
    rightPadding: small ? 9 : 12
    topPadding: 0
    bottomPadding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: small ? 24 : 30
    opacity: Design.buttonOpacity(Design.Ghost, enabled, down)

    Accessible.name: shownText
    ButtonKeys { button: root }

    contentItem: ButtonLabel {
        text: root.shownText
        iconName: root.iconName
        font: root.font
        color: root.destructive ? Theme.danger : Theme.ink
    }
    background: Rectangle {
        radius: 8
        color: root.live ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.12) : "transparent"
        border.width: 1
        border.color: root.live ? root.tint : Theme.line

        FocusRing { shown: root.visualFocus }
    }
}
