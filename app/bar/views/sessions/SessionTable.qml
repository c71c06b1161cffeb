pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The sessions as the model orders them, a column per fact, one selected at a time; a
// right click offers syncing, the web page and the transcript file of that row, and so do
// Shift+F10 and the Menu key for the selected row.
Item {
    id: root

    required property SessionsModel model

    objectName: "sessionsTable"
    // The row list: it takes the keyboard for the table.
    readonly property alias rows: list
    // The columns, left to right, with their least and ideal widths.
    readonly property var columns: [
        { title: "Repository", least: 100, ideal: 150, eager: true },
        { title: "Branch", least: 60, ideal: 110 },
        { title: "Agent", least: 60, ideal: 90, eager: true },
        { title: "Last Active", least: 70, ideal: 100 },
        { title: "Turns", least: 44, ideal: 52, trailing: true },
        { title: "Tokens", least: 50, ideal: 62, trailing: true },
        { title: "Cost", least: 44, ideal: 60, trailing: true },
        // Set in from the figures before it, which end at its edge.
        { title: "Status", least: 120, ideal: 128, inset: 6 }
    ]
    // Room at the table's ends and between columns, kept small so that at the window's
    // default size Repository gets more than its least.
    readonly property int edge: 8
    readonly property int gap: 4
    readonly property real leastWidth: columns.reduce((sum, c) => sum + c.least, 0)
        + 2 * edge + gap * (columns.length - 1)
    // The rows' width: the table's, or the columns' least widths, scrolled sideways.
    readonly property real contentWidth: Math.max(width, leastWidth)
    readonly property var widths: fitColumns(contentWidth - 2 * edge - gap * (columns.length - 1))
    property string menuRow

    function column(i) { return root.widths[i] }

    // The row's menu under the row, from the keyboard: its first entry that can be chosen is
    // highlighted, so Return chooses it.
    function openRowMenu(index) {
        list.positionViewAtIndex(index, ListView.Contain)
        const row = list.itemAtIndex(index)
        if (!row)
            return
        root.menuRow = root.model.filteredRows.idAt(index)
        rowMenu.popup(row, root.edge, row.height)
        for (let i = 0; i < rowMenu.count; ++i) {
            if (rowMenu.itemAt(i).enabled) {
                rowMenu.currentIndex = i
                break
            }
        }
    }

    // The columns' widths in `room`: each at least its least; what is left goes first to the
    // eager columns (Repository, Agent), then to the others, each group's columns growing
    // towards their ideals alike in share; whatever is left after that goes to Repository.
    function fitColumns(room) {
        const widths = columns.map((c) => c.least)
        let spare = room - widths.reduce((sum, w) => sum + w, 0)
        for (const eager of [true, false]) {
            const group = columns.map((c, i) => i).filter((i) => !!columns[i].eager === eager)
            const wanting = group.reduce((sum, i) => sum + columns[i].ideal - columns[i].least, 0)
            const share = spare <= 0 || wanting <= 0 ? 0 : Math.min(1, spare / wanting)
            for (const i of group)
                widths[i] += (columns[i].ideal - columns[i].least) * share
            spare -= wanting * share
        }
        widths[0] += Math.max(0, spare)
        return widths
    }

    // Below the columns' least widths the table scrolls sideways rather than cut them.
    Flickable {
        id: sideways
        objectName: "sideways"
        anchors.fill: parent
        contentWidth: root.contentWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true
        ScrollBar.horizontal: VlScrollBar {}

        ColumnLayout {
            width: root.contentWidth
            height: sideways.height
            spacing: 0

            Row {
                objectName: "tableHeader"
                Layout.leftMargin: root.edge
                Layout.topMargin: 8
                Layout.bottomMargin: 6
                spacing: root.gap
                Repeater {
                    model: root.columns
                    VlText {
                        required property var modelData
                        required property int index
                        width: root.column(index)
                        horizontalAlignment: modelData.trailing ? Text.AlignRight : Text.AlignLeft
                        leftPadding: modelData.inset ?? 0
                        text: modelData.title
                        font: Theme.textFont(11, Font.DemiBold)
                        color: Theme.ink3
                    }
                }
            }
            Hairline { Layout.fillWidth: true }

            ListView {
                id: list
                objectName: "sessionRows"
                Accessible.role: Accessible.List
                Accessible.name: "Sessions"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: root.model.filteredRows
                currentIndex: root.model.filteredRows.indexOf(root.model.selection)
                keyNavigationEnabled: true
                activeFocusOnTab: true
                // Round the list's own edge, inside it (the list clips), still while the rows scroll.
                KeyboardFocus {
                    id: listFocus
                    item: list
                }
                FocusRing {
                    parent: list
                    z: 1
                    shown: listFocus.shown
                    outset: -1
                }
                ScrollBar.vertical: rowsBar
                onCurrentIndexChanged: {
                    if (currentIndex >= 0) root.model.selection = root.model.filteredRows.idAt(currentIndex)
                }
                Keys.onPressed: (event) => {
                    const menuKey = event.key === Qt.Key_Menu
                                 || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)
                    if (!menuKey || list.currentIndex < 0)
                        return
                    event.accepted = true
                    root.openRowMenu(list.currentIndex)
                }

                delegate: Rectangle {
                    id: row
                    required property int index
                    required property string rowId
                    required property string repoName
                    required property string repo
                    required property string branch
                    required property string agent
                    required property var lastActivity
                    required property string lastActivityHelp
                    required property string turns
                    required property string tokens
                    required property string cost
                    required property string badgeText
                    required property int badgeLook
                    required property string badgeSymbol
                    required property string badgeHelp

                    readonly property bool selected: root.model.selection === rowId
                    width: ListView.view.width
                    height: 34
                    radius: 6
                    // A reader meets a row as a list item that says its cells.
                    Accessible.role: Accessible.ListItem
                    Accessible.name: spoken.text
                    Accessible.selected: selected

                    SpokenName {
                        id: spoken
                        of: row
                    }
                    color: selected ? Theme.bg3 : hover.hovered ? Theme.bg2 : "transparent"

                    HoverHandler { id: hover }
                    TapHandler {
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onTapped: (point, button) => {
                            list.forceActiveFocus()
                            if (button === Qt.RightButton) {
                                root.menuRow = row.rowId
                                rowMenu.popup()
                            } else {
                                root.model.selection = row.rowId
                            }
                        }
                    }

                    Row {
                        x: root.edge
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: root.gap
                        VlText {
                            objectName: "repoCell"
                            width: root.column(0)
                            text: row.repoName
                            font: Theme.textFont(14, Font.DemiBold)
                            color: Theme.ink
                            elide: Text.ElideRight
                            HoverHandler { id: repoHover }
                            VlToolTip { shown: repoHover.hovered; text: row.repo }
                        }
                        VlText {
                            objectName: "branchCell"
                            width: root.column(1)
                            text: row.branch === "" ? "\u2014" : row.branch
                            font: Theme.textFont(13)
                            color: Theme.ink2
                            elide: Text.ElideRight
                            HoverHandler { id: branchHover }
                            VlToolTip { shown: branchHover.hovered; text: row.branch }
                        }
                        VlText {
                            objectName: "agentCell"
                            width: root.column(2)
                            text: row.agent
                            font: Theme.textFont(13)
                            color: Theme.ink2
                            elide: Text.ElideRight
                        }
                        VlText {
                            objectName: "lastActiveCell"
                            width: root.column(3)
                            text: row.lastActivityHelp === "" ? "\u2014" : RelativeTime.text(row.lastActivity)
                            font: Theme.monoFont(11)
                            color: Theme.ink3
                            HoverHandler { id: lastHover }
                            VlToolTip { shown: lastHover.hovered; text: row.lastActivityHelp }
                        }
                        VlText {
                            objectName: "turnsCell"
                            width: root.column(4)
                            horizontalAlignment: Text.AlignRight
                            text: row.turns
                            font: Theme.monoFont(11)
                            color: Theme.ink2
                        }
                        VlText {
                            objectName: "tokensCell"
                            width: root.column(5)
                            horizontalAlignment: Text.AlignRight
                            text: row.tokens
                            font: Theme.monoFont(11)
                            color: Theme.ink2
                        }
                        VlText {
                            objectName: "costCell"
                            width: root.column(6)
                            horizontalAlignment: Text.AlignRight
                            text: row.cost
                            font: Theme.monoFont(11)
                            color: Theme.ink3
                        }
                        Item {
                            width: root.column(7)
                            height: badge.height
                            SyncBadge {
                                id: badge
                                objectName: "statusCell"
                                x: root.columns[7].inset
                                text: row.badgeText
                                look: row.badgeLook
                                iconName: row.badgeSymbol
                                help: row.badgeHelp
                            }
                        }
                    }
                }
            }
        }
    }
    // Outside the sideways scroll, so it stays at the right edge.
    VlScrollBar {
        id: rowsBar
        objectName: "rowsScrollBar"
        orientation: Qt.Vertical
        anchors.right: parent.right
        y: list.y
        height: root.height - list.y
    }

    VlMenu {
        id: rowMenu
        objectName: "rowMenu"
        readonly property int rowIndex: root.model.filteredRows.indexOf(root.menuRow)
        VlMenuItem {
            objectName: "syncThisSession"
            label: "Sync This Session"
            enabled: rowMenu.rowIndex >= 0 && !root.model.filteredRows.skippedAt(rowMenu.rowIndex)
            onTriggered: root.model.syncRow(root.menuRow)
        }
        VlMenuItem {
            objectName: "openInVelmora"
            label: "Open in Velmora"
            enabled: rowMenu.rowIndex >= 0
            onTriggered: root.model.openOnWeb(root.menuRow)
        }
        VlMenuItem {
            objectName: "showLog"
            label: "Show Log in File Manager"
            enabled: rowMenu.rowIndex >= 0
            onTriggered: root.model.reveal(root.menuRow)
        }
    }
}
