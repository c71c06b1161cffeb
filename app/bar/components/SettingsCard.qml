import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// A titled group of settings rows on a rounded card. The rows reach 1 pixel past the
// card's bottom, so the last row's hairline lies on the card's border.
ColumnLayout {
    id: root

    property string title
    property var footer
    // What the card sits on: its corners are masked in it, since the rows are drawn square.
    property color backdrop: Theme.bg
    default property alias rows: rowsColumn.data

    spacing: 8

    Eyebrow {
        Layout.leftMargin: 2
        text: root.title
    }

    Item {
        id: card
        Layout.fillWidth: true
        implicitWidth: rowsColumn.implicitWidth
        implicitHeight: Math.max(rowsColumn.implicitHeight - 1, 0)

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Theme.bg2
        }
        Item {
            anchors.fill: parent
            clip: true
            ColumnLayout {
                id: rowsColumn
                width: parent.width
                spacing: 0
            }
        }
        CornerMask {
            anchors.fill: parent
            radius: 14
            color: root.backdrop
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "transparent"
            border.width: 1
            border.color: Theme.line2
        }
    }

    VlText {
        Layout.fillWidth: true
        Layout.leftMargin: 2
        Layout.rightMargin: 2
        visible: root.footer !== undefined && root.footer !== null
        text: visible ? root.footer : ""
        font: Theme.textFont(12)
        color: Theme.ink3
        wrapMode: Text.Wrap
    }
}
