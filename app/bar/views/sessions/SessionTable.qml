pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The sessions as the model orders them, a column per fact, one selected at a time; a
// right click offers syncing, the web page and the transcript file of that row.
Item {
    id: root

    required property SessionsModel model
    // Column widths: repository, branch, agent, last active, turns, tokens, cost, status. Each
    // column takes its ideal width; with less room each gives up the same share of what it
    // has above its least, so the columns fit whenever their leasts do.
    readonly property var ideal: [150, 110, 90, 100, 52, 62, 60, 128]
    readonly property var least: [72, 44, 56, 64, 40, 44, 40, 112]
    readonly property real fit: Math.max(0, Math.min(1, (width - 24 - 7 * 8 - 472) / (752 - 472)))
    property string menuRow

    function column(i) { return root.least[i] + (root.ideal[i] - root.least[i]) * root.fit }

    clip: true

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Row {
            objectName: "tableHeader"
            Layout.leftMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 6
            spacing: 8
            Repeater {
                model: ["Repository", "Branch", "Agent", "Last Active", "Turns", "Tokens", "Cost", "Status"]
                VlText {
                    required property string modelData
                    required property int index
                    width: root.column(index)
                    horizontalAlignment: index >= 4 && index <= 6 ? Text.AlignRight : Text.AlignLeft
                    text: modelData
                    font: Theme.textFont(11, Font.DemiBold)
                    color: Theme.ink3
                }
            }
        }
        Hairline { Layout.fillWidth: true }

        ListView {
            id: list
            objectName: "sessionRows"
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
            ScrollBar.vertical: VlScrollBar {}
            onCurrentIndexChanged: {
                if (currentIndex >= 0) root.model.selection = root.model.filteredRows.idAt(currentIndex)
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
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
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
