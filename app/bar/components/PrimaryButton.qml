import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The filled call to action.
Button {
    id: root

    property bool small: false
    property string iconName

    font: Theme.textFont(small ? 12 : 13, Font.DemiBold)
    leftPadding: small ? 10 : 14
    rightPadding: small ? 10 : 14
    topPadding: 0
    bottomPadding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: small ? 24 : 30
    opacity: Design.buttonOpacity(Design.Primary, enabled, down)

    contentItem: ButtonLabel {
        text: root.text
        iconName: root.iconName
        font: root.font
        color: Theme.accentInk
    }
    background: Rectangle {
        radius: 8
        color: Theme.accent
    }
}
