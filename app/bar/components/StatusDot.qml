import QtQuick
import Velmora.Bar

// A round status light; with `glow`, a soft halo of its colour in the dark scheme only.
Item {
    id: root

    property color color: Theme.accent
    property real size: 8
    property bool glow: false

    implicitWidth: size
    implicitHeight: size

    Glow {
        objectName: "glow"
        visible: root.glow && Theme.dark
        diameter: root.size
        reach: 4
        color: root.color
        strength: 0.45  // a shadow at 0.9 is about half as strong at the edge
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.color
    }
}
