pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Bar

// A section that opens and closes under its label. The content is made only while open;
// whoever keeps the open state reads `open` and hears `toggled`.
ColumnLayout {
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
        objectName: "disclosureLabel"
        Accessible.name: root.label
        padding: 0
        background: null
        onClicked: {
            root.open = !root.open
            root.toggled(root.open)
        }
        contentItem: RowLayout {
            spacing: 5
            Icon {
                name: "chevron-right"
                size: 9
                color: root.labelColor
                rotation: root.open ? 90 : 0
            }
            Icon {
                visible: root.iconName !== ""
                name: root.iconName
                size: 11
                color: root.labelColor
            }
            VlText {
                text: root.label
                font: root.labelFont
                color: root.labelColor
            }
        }
    }

    Loader {
        objectName: "disclosureContent"
        Layout.fillWidth: true
        active: root.open
        visible: root.open
        sourceComponent: root.content
    }
}
