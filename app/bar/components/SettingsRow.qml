import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// A settings line: title and optional note on the left, the trailing control on the right.
VlRow {
    id: root

    property string title
    property var note
    default property alias trailing: trailingRow.data

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            VlText {
                Layout.fillWidth: true
                text: root.title
                font: Theme.textFont(14)
                color: Theme.ink
                wrapMode: Text.Wrap
            }
            VlText {
                Layout.fillWidth: true
                visible: root.note !== undefined && root.note !== null
                text: visible ? root.note : ""
                font: Theme.textFont(12)
                color: Theme.ink3
                wrapMode: Text.Wrap
            }
        }
        Row {
            id: trailingRow
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
        }
    }
}
