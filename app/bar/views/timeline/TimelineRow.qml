import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// One synced session in the list: its project and time of day, then its path (or id).
ColumnLayout {
    id: row

    required property var item

    spacing: 3

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        VlText {
            objectName: "rowProject"
            Layout.fillWidth: true
            text: row.item.project
            elide: Text.ElideRight
            font: Theme.textFont(14, Font.DemiBold)
            color: Theme.ink
        }
        VlText {
            objectName: "rowTime"
            visible: row.item.time !== ""
            text: row.item.time
            font: Theme.monoFont(11)
            color: Theme.ink3
        }
    }
    VlText {
        objectName: "rowPlace"
        Layout.fillWidth: true
        text: row.item.place
        elide: Text.ElideMiddle
        maximumLineCount: 1
        font: Theme.monoFont(11)
        color: Theme.ink3
    }
}
