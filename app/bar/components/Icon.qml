import QtQuick
import Velmora.Bar

// One of the app's own symbols, drawn in one colour at `size` logical pixels.
Image {
    id: root

    property string name
    property color color: Theme.ink3
    property real size: 16

    width: size
    height: size
    sourceSize.width: Math.ceil(size)
    sourceSize.height: Math.ceil(size)
    source: name === "" ? "" : Theme.iconSource(name, root.color)
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.ignored: true
}
