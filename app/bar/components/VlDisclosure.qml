pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A section that opens and closes under its label. The content is made only while open;
// whoever keeps the open state reads `open` and hears `toggled`. Plain positioners: a long
// transcript makes many of these.
Column {
    id: root

    property string label
    property string iconName
    property color labelColor: Theme.ink3
    property font labelFont: Theme.textFont(11)
    property bool open: false
    property Component content

    signal toggled(bool open)

    spacing: 6

    AbstractButton {
        id: label
        objectName: "disclosureLabel"
        Accessible.name: root.label
        ButtonKeys { button: label }
        padding: 0
        background: Item {
            FocusRing {
                shown: label.visualFocus
                controlRadius: 4
            }
        }
        onClicked: {
            root.open = !root.open
            root.toggled(root.open)
        }
        contentItem: Row {
            spacing: 5
            Icon {
                y: Math.round((parent.height - height) / 2)
                name: "chevron-right"
                size: 9
                color: root.labelColor
                rotation: root.open ? 90 : 0
            }
            Icon {
                y: Math.round((parent.height - height) / 2)
                visible: root.iconName !== ""
                name: root.iconName
                size: 11
                color: root.labelColor
            }
            Text {
                y: Math.round((parent.height - height) / 2)
                textFormat: Text.PlainText
                text: root.label
                font: root.labelFont
                color: root.labelColor
            }
        }
    }

    Loader {
        objectName: "disclosureContent"
        width: root.width
        active: root.open
        visible: root.open
        sourceComponent: root.content
    }
}
