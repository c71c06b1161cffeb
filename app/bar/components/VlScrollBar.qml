import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A thin scroll bar that shows, while there is more to scroll to, as its view scrolls or the
// pointer is over it or over `ownerHovered`'s view.
ScrollBar {
    id: root

    property bool ownerHovered: false

    policy: ScrollBar.AsNeeded
    padding: 2
    minimumSize: 0.08

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: root.pressed ? Theme.ink3 : Theme.line
        opacity: root.policy === ScrollBar.AlwaysOn || ((root.active || root.hovered || root.ownerHovered) && root.size < 1) ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }
    }
    background: Item {}
}
