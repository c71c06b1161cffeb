import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// A 1-pixel line in Theme.line2, as long as it is given room for, centred across.
Item {
    id: root

    property bool vertical: false

    implicitWidth: vertical ? 1 : 0
    implicitHeight: vertical ? 0 : 1
    Layout.fillWidth: !vertical
    Layout.fillHeight: vertical

    Rectangle {
        anchors.centerIn: parent
        width: root.vertical ? 1 : parent.width
        height: root.vertical ? parent.height : 1
        color: Theme.line2
    }
}
