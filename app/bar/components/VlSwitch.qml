import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// An on/off switch in the accent colour, at the small size; its label is only spoken.
Switch {
    id: root

    property string label

    text: ""
    padding: 0
    spacing: 0
    implicitWidth: implicitIndicatorWidth
    implicitHeight: implicitIndicatorHeight
    Accessible.name: label
    hoverEnabled: true
    ButtonKeys { button: root }

    indicator: Rectangle {
        implicitWidth: 30
        implicitHeight: 18
        x: root.leftPadding
        y: (root.height - height) / 2
        radius: height / 2
        color: root.checked ? Theme.accent : Theme.line
        opacity: root.enabled ? 1 : 0.4

        Rectangle {
            x: root.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: 7
            color: root.checked ? Theme.accentInk : Theme.bg2
        }
        FocusRing {
            shown: root.visualFocus
            controlRadius: parent.radius
        }
    }
    contentItem: Item {}
}
