import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Bar

// A page's content as one scrolling column, as the desktop's own settings pages lay theirs
// out: at most `greatest` wide, centred in the page's width, so a wide window leaves equal
// room on either side; padded 24 on every side. The items given are stacked `columnSpacing`
// apart.
ScrollView {
    id: root

    property real greatest: 780
    property alias columnSpacing: column.spacing
    // The column's width, which its items may size by.
    readonly property alias columnWidth: column.width
    default property alias content: column.data

    objectName: "pageColumn"
    contentWidth: availableWidth
    ScrollBar.vertical: VlScrollBar { policy: ScrollBar.AlwaysOn }
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    Item {
        implicitHeight: column.implicitHeight + 48

        ColumnLayout {
            id: column
            width: Math.max(0, Math.min(root.availableWidth - 48, root.greatest))
            x: Math.round((root.availableWidth - width) / 2)
            y: 24
            spacing: 24
        }
    }
}
