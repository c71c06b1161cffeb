pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// Page links one per line, in the order given; each opens its page.
Column {
    id: root

    property var slugs: []

    signal open(string slug)

    spacing: 6

    Repeater {
        model: root.slugs
        AbstractButton {
            id: link
            required property string modelData
            objectName: "backlink"
            Accessible.name: link.modelData
            hoverEnabled: true
            ButtonKeys { button: link }
            padding: 0
            contentItem: Text {
                textFormat: Text.PlainText
                text: link.modelData
                font: Theme.monoFont(11)
                color: Theme.ink
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.baseline
                    anchors.topMargin: 2
                    height: 1
                    color: Theme.accent
                }
            }
            background: Item {
                FocusRing {
                    shown: link.visualFocus
                    controlRadius: 2
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: root.open(link.modelData)
        }
    }
}
