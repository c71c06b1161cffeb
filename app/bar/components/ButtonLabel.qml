import QtQuick
import Velmora.Bar

// A button's label, centred in the room it is given: its icon when it has one, then its
// text as given, on one line.
Item {
    id: root

    property string text
    property string iconName
    property font font
    property color color

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconName !== ""
            name: root.iconName
            size: Math.round(root.font.pointSize / Fonts.pointsPerPixel)
            color: root.color
        }
        VlText {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.text !== ""
            text: root.text
            font: root.font
            color: root.color
            maximumLineCount: 1
        }
    }
}
