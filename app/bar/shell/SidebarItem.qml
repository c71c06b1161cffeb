import QtQuick
import Velmora.Kit
import Velmora.Bar

// One page in the sidebar: its icon and title; the chosen one on a raised fill with an
// accent bar at its leading edge. The whole row takes the click.
Item {
    id: root

    required property int destination
    required property Router router
    // The sidebar has the keyboard's focus and this is its page.
    property bool ringShown: false

    // Chosen by a click.
    signal chosen()

    readonly property bool selected: router.destination === destination

    implicitHeight: 30
    implicitWidth: row.implicitWidth + 20
    Accessible.role: Accessible.PageTab
    Accessible.name: WindowTables.title(destination)
    Accessible.selected: selected

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.selected ? Theme.bg3 : hover.hovered ? Theme.bg2 : "transparent"

        FocusRing { shown: root.ringShown }
    }
    Rectangle {
        objectName: "accentBar"
        visible: root.selected
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        width: 2
        radius: 1
        color: Theme.accent
    }
    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9
        Item {
            width: 18
            height: 18
            Icon {
                anchors.centerIn: parent
                name: WindowTables.symbol(root.destination)
                size: 15
                color: root.selected ? Theme.accent : Theme.ink3
            }
        }
        VlText {
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            text: WindowTables.title(root.destination)
            font: Theme.textFont(13.5, root.selected ? Font.DemiBold : Font.Normal)
            color: root.selected || hover.hovered ? Theme.ink : Theme.ink2
        }
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: {
            root.router.destination = root.destination
            root.chosen()
        }
    }
}
