import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// A pane's head: an optional eyebrow (shown when given, even empty), the title (one line,
// selectable), an optional detail (shown when not empty) and the actions on the right.
RowLayout {
    id: root

    property var eyebrow
    property string title
    property var detail
    default property alias actions: actionsRow.data

    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        spacing: 4

        Eyebrow {
            visible: root.eyebrow !== undefined && root.eyebrow !== null
            text: visible ? root.eyebrow : ""
        }
        VlSelectableText {
            Layout.fillWidth: true
            text: root.title
            wrapMode: TextEdit.NoWrap
            clip: true
            font: Theme.displayFont(19, Font.DemiBold, { letterSpacing: -0.4 })
            color: Theme.ink
        }
        VlText {
            Layout.fillWidth: true
            visible: text !== ""
            text: root.detail === undefined || root.detail === null ? "" : root.detail
            font: Theme.textFont(12)
            color: Theme.ink3
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    Row {
        id: actionsRow
        Layout.alignment: Qt.AlignVCenter
        spacing: 8
    }
}
