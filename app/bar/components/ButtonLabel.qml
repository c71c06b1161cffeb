import QtQuick
import Velmora.Bar

// A button's label, centred in the room it is given: its icon when it has one, then its
// text as given, on one line, its end elided when the button is given less room than the text
// wants.
Item {
    id: root

    property string text
    property string iconName
    property font font
    property color color

    // From the properties, not from the parts' `visible`, which an ancestor's hiding turns off.
    readonly property real iconRoom: root.iconName === "" ? 0 : icon.width + (root.text !== "" ? row.spacing : 0)
    // The text's own width, measured apart: the label's width follows the room it is given.
    readonly property real textWidth: root.text !== "" ? Math.ceil(metrics.advanceWidth) : 0

    implicitWidth: iconRoom + textWidth
    implicitHeight: row.implicitHeight

    TextMetrics {
        id: metrics
        font: root.font
        text: label.text
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        Icon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconName !== ""
            name: root.iconName
            size: Math.round(root.font.pointSize / Fonts.pointsPerPixel)
            color: root.color
        }
        VlText {
            id: label
            objectName: "buttonText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(root.textWidth, root.width - root.iconRoom))
            visible: root.text !== ""
            text: root.text
            font: root.font
            color: root.color
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
