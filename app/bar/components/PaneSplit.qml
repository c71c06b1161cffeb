import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A list pane and a detail pane side by side, with a hairline divider the pointer drags
// within both panes' least widths. With less room than both leasts the detail pane narrows
// first, down to `detailFloor`; with less still, the list fills the page and the detail is
// laid over it while `detailWanted`, under a Back button that asks for `back()` and hands
// the keyboard back to the list. Escape and Alt+Left do as Back does, from anywhere in it.
Item {
    id: root

    // The two panes: made by the page, laid out here.
    property Item list
    property Item detail

    property real listMinimum
    property real listPreferred
    property real listMaximum: Infinity
    property real detailMinimum
    property real detailPreferred
    property real detailMaximum: Infinity
    property real detailFloor: 280
    // Which pane takes the spare width until the divider is dragged.
    property bool detailFills: true
    // Whether the detail has something to show: laid over the list when the panes are stacked.
    property bool detailWanted: false
    // What takes the keyboard on Back: the list itself, within its pane.
    property Item listFocus: list

    // The list's width as the divider was last dragged to; none (-1) until then.
    property real dragged: -1

    readonly property real room: width - divider.width
    readonly property bool stacked: room < listMinimum + detailFloor
    readonly property bool detailOverList: stacked && detailWanted
    readonly property real listWidth: {
        if (stacked)
            return width
        const wish = dragged >= 0 ? dragged : detailFills ? listPreferred : room - detailPreferred
        return Math.max(listMinimum, room - detailMaximum, Math.min(wish, listMaximum, room - detailMinimum))
    }

    signal back()

    // Back to the list, which takes the keyboard. `reason`: a Qt.FocusReason.
    function goBack(reason) {
        root.back()
        if (root.listFocus)
            root.listFocus.forceActiveFocus(reason)
    }

    // Keys no control inside took: a control's own Escape (a field, an editor's Cancel) comes first.
    Keys.onPressed: (event) => {
        const back = (event.key === Qt.Key_Escape && event.modifiers === Qt.NoModifier)
                  || (event.key === Qt.Key_Left && event.modifiers === Qt.AltModifier)
        if (!back || !root.detailOverList)
            return
        event.accepted = true
        root.goBack(Qt.TabFocusReason)
    }

    onListChanged: if (list) list.parent = listBox
    onDetailChanged: if (detail) detail.parent = detailBox

    Item {
        id: listBox
        objectName: "listBox"
        width: root.listWidth
        height: root.height
        visible: !root.detailOverList
        clip: true
        onWidthChanged: if (root.list) root.list.width = width
        onHeightChanged: if (root.list) root.list.height = height
        onChildrenChanged: if (root.list) { root.list.width = width; root.list.height = height }
    }

    Rectangle {
        id: divider
        objectName: "divider"
        x: root.listWidth
        width: 1
        height: root.height
        visible: !root.stacked
        color: Theme.line2

        MouseArea {
            objectName: "dividerHandle"
            anchors.fill: parent
            anchors.leftMargin: -3
            anchors.rightMargin: -3
            cursorShape: Qt.SplitHCursor
            onPositionChanged: (mouse) => {
                const x = mapToItem(root, mouse.x, 0).x
                root.dragged = Math.max(root.listMinimum, Math.min(x, root.listMaximum, root.room - root.detailMinimum))
            }
        }
    }

    Item {
        id: backBar
        width: root.width
        height: 44
        visible: root.detailOverList

        GhostButton {
            id: backButton
            objectName: "backButton"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            small: true
            iconName: "chevron-left"
            text: "Back"
            onClicked: root.goBack(backButton.visualFocus ? Qt.TabFocusReason : Qt.MouseFocusReason)
        }
        Hairline {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
    Item {
        id: detailBox
        objectName: "detailBox"
        x: root.stacked ? 0 : root.listWidth + divider.width
        y: root.detailOverList ? backBar.height : 0
        width: root.stacked ? root.width : root.room - root.listWidth
        height: root.height - y
        visible: !root.stacked || root.detailOverList
        clip: true
        onWidthChanged: if (root.detail) root.detail.width = width
        onHeightChanged: if (root.detail) root.detail.height = height
        onChildrenChanged: if (root.detail) { root.detail.width = width; root.detail.height = height }
    }


}
