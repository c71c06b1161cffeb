import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The filled call to action.
Button {
    id: root

    property bool small: false
    property string iconName
    // Text from outside (a name): shown exactly as given, never a mnemonic. The stock `text`
    // then stays empty; it is for our own labels, where "&&" shows one ampersand.
    property string plainText
    // What the label shows, and the name it is spoken by.
    readonly property string shownText: plainText !== "" ? plainText : Design.mnemonicText(text)

    font: Theme.textFont(small ? 12 : 13, Font.DemiBold)
    leftPadding: small ? 10 : 14
    rightPadding: small ? 10 : 14
    topPadding: 0
    bottomPadding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: small ? 24 : 30
    opacity: Design.buttonOpacity(Design.Primary, enabled, down)

    Accessible.name: shownText
    ButtonKeys { button: root }

    contentItem: ButtonLabel {
        text: root.shownText
        iconName: root.iconName
        font: root.font
        color: Theme.accentInk
    }
    background: Rectangle {
        radius: 8
        color: Theme.accent

        FocusRing { shown: root.visualFocus }
    }
}
