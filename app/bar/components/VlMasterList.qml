import QtQuick
import QtQuick.Controls.Basic
import Velmora.Kit
import Velmora.Bar

// The master list of a page: groups of rows, each group under an optional heading, built
// as they scroll into view, with at most one selected row and an arrow-key walk.
//
// `groups`: [{id, title (optional), items}]; an item's identity is its `idKey` member.
// `lines`: the same as a model (ListLines) made elsewhere, in place of `groups`: a long
// list whose rows are made only as they show.
// `row`: a Component whose root declares `required property var item`.
// `selection` is the owner's: the list only asks for a change through `selected(id)` —
// on a click on another row, and on every arrow-key move (also to the same row).
// `footer` (a ListView property) shows after the last group. The page names the list for
// screen readers (`Accessible.name`): it shows no words of its own.
ListView {
    id: root

    property var groups: []
    property string idKey: "id"
    property var selection
    property Component row

    signal selected(var id)

    property ListLines lines: GroupLines {
        groups: root.groups
        idKey: root.idKey
    }

    // The view lets go of the lines while they are made again: a reset under rows still
    // being built ahead of the view would cancel them by their old positions (Qt warns).
    property bool linesResetting: false
    model: linesResetting ? null : lines
    Connections {
        target: root.lines
        function onModelAboutToBeReset() { root.linesResetting = true }
        function onModelReset() { root.linesResetting = false }
    }
    spacing: 2
    topMargin: 8
    bottomMargin: 8
    leftMargin: 8
    rightMargin: 8
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    keyNavigationEnabled: false
    currentIndex: -1
    highlightFollowsCurrentItem: false
    reuseItems: false
    ScrollBar.vertical: VlScrollBar {}
    // A screen reader meets the keyboard's stop as a list of its rows; the page names it.
    Accessible.role: Accessible.List

    // Round the list's own edge, inside it (the list clips), still while the rows scroll.
    KeyboardFocus {
        id: keyboardFocus
        item: root
    }
    FocusRing {
        parent: root
        z: 1
        shown: keyboardFocus.shown
        outset: -1
    }

    function rowClicked(id) {
        if (root.selection !== id)
            root.selected(id)
        root.forceActiveFocus()
    }

    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down
                && event.key !== Qt.Key_Left && event.key !== Qt.Key_Right)
            return
        event.accepted = true
        const move = Design.listMove(root.lines, root.selection, event.key)
        if (!move)
            return
        root.selected(move.id)
        root.positionViewAtIndex(move.entry, ListView.Contain)
    }

    // A delegate reads the list's own properties; this qmllint cannot see the list's id
    // from inside a delegate or its components.
    // qmllint disable unqualified
    delegate: Item {
        id: line

        required property bool heading
        required property var title
        required property var lineId
        required property var item

        width: ListView.view ? ListView.view.width - root.leftMargin - root.rightMargin : 0
        implicitHeight: loader.implicitHeight
        height: implicitHeight

        Loader {
            id: loader
            width: parent.width
            sourceComponent: line.heading ? headingLine : rowLine
        }
        Component {
            id: headingLine
            Eyebrow {
                text: line.title
                leftPadding: 10
                rightPadding: 10
                topPadding: 12
                bottomPadding: 4
            }
        }
        Component {
            id: rowLine
            VlMasterListRow {
                row: root.row
                item: line.item
                selected: root.selection === line.lineId
                onClicked: root.rowClicked(line.lineId)
            }
        }
    }
    // qmllint enable unqualified
}
