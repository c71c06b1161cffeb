import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// One row of VlMasterList: the caller's content on a rounded background, bg3 with an accent
// bar when selected, bg2 under the pointer. The whole row is clickable. A screen reader meets
// it as a list item (Qt's own role for an ItemDelegate) named by the texts it shows; the
// stock label stays unused.
ItemDelegate {
    id: root

    property bool selected: false
    // Made from the list's `row` component with its item.
    property Component row
    property var item

    hoverEnabled: true
    // The list is the one stop of the keyboard; its arrow keys walk the rows.
    focusPolicy: Qt.NoFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: spoken.text
    Accessible.selected: selected

    SpokenName {
        id: spoken
        of: root.contentItem
    }

    // Holds the one item made from `row`.
    contentItem: Item {
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }

    background: Rectangle {
        objectName: "rowBackground"
        radius: 8
        color: root.selected ? Theme.bg3 : root.hovered ? Theme.bg2 : "transparent"

        Rectangle {
            objectName: "selectionBar"
            visible: root.selected
            x: 0
            y: 6
            width: 2
            height: Math.max(parent.height - 12, 0)
            radius: 1
            color: Theme.accent
        }
    }

    Component.onCompleted: {
        if (row)
            row.createObject(contentItem, { item: root.item, width: Qt.binding(() => root.contentItem.width) })
    }
}
