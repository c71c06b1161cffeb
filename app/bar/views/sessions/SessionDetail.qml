import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The selected session: what the report and the transcript file say of it, its actions,
// and the redacted record that sync sends, turn by turn (or its raw text).
Item {
    id: root

    required property SessionsModel model
    readonly property var row: model.selected
    readonly property bool hasRow: row.rowId !== undefined
    readonly property TranscriptModel transcript: model.record
    readonly property bool syncing: model.syncing

    StatePlaceholder {
        objectName: "selectSession"
        anchors.fill: parent
        visible: !root.hasRow
        kind: Design.Empty
        title: "Select a session"
        message: "See the redacted record that sync sends."
        systemImage: "chat"
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.hasRow
        spacing: 0

        ColumnLayout {
            objectName: "sessionHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 14

            PaneHeader {
                Layout.fillWidth: true
                eyebrow: "Session"
                title: root.row.repoName ?? ""
                SyncBadge {
                    objectName: "detailBadge"
                    text: root.row.badgeText ?? ""
                    look: root.row.badgeLook ?? BadgeLook.Dashed
                    iconName: root.row.badgeSymbol ?? ""
                    help: root.row.badgeHelp ?? ""
                }
            }

            GridLayout {
                objectName: "facts"
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 14
                rowSpacing: 6

                component Label: VlText {
                    font: Theme.textFont(12)
                    color: Theme.ink3
                }

                Label { text: "Repo" }
                VlSelectableText {
                    objectName: "repoValue"
                    Layout.fillWidth: true
                    text: root.row.repo ?? ""
                    font: Theme.monoFont(11)
                    color: Theme.ink2
                }
                Label { text: "Branch" }
                VlText {
                    objectName: "branchValue"
                    Layout.fillWidth: true
                    text: root.row.branch ?? ""
                    font: Theme.monoFont(11)
                    color: Theme.ink2
                    elide: Text.ElideMiddle
                }
                Label { text: "Last active" }
                VlText { objectName: "lastActiveValue"; text: root.row.lastActive ?? ""; font: Theme.textFont(13); color: Theme.ink2 }
                Label { text: "Models" }
                VlText {
                    objectName: "modelsValue"
                    Layout.fillWidth: true
                    text: root.row.models ?? ""
                    font: Theme.monoFont(11)
                    color: Theme.ink2
                    // A model name from outside may hold no space to wrap at.
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                }
                Label {
                    visible: root.model.transcriptKind === SessionsModel.Loaded && root.transcript.subagentSummary !== ""
                    text: "Subagents"
                }
                VlText {
                    objectName: "subagentsValue"
                    visible: root.model.transcriptKind === SessionsModel.Loaded && root.transcript.subagentSummary !== ""
                    text: root.transcript.subagentSummary
                    font: Theme.textFont(13)
                    color: Theme.ink2
                }
                Label { text: "Usage" }
                VlText { objectName: "usageValue"; text: root.row.usage ?? ""; font: Theme.textFont(13); color: Theme.ink2 }
                Label { visible: root.row.error !== undefined; text: "Error" }
                VlText {
                    objectName: "errorValue"
                    Layout.fillWidth: true
                    visible: root.row.error !== undefined
                    text: root.row.error ?? ""
                    font: Theme.textFont(13)
                    color: Theme.danger
                    wrapMode: Text.Wrap
                }
                Label { visible: root.row.synced !== undefined; text: "Synced" }
                VlText {
                    objectName: "syncedValue"
                    visible: root.row.synced !== undefined
                    text: root.row.synced ?? ""
                    font: Theme.textFont(13)
                    color: Theme.ink2
                }
            }

            RowLayout {
                spacing: 8
                PrimaryButton {
                    objectName: "openInVelmora"
                    text: "Open in Velmora"
                    onClicked: root.model.openOnWeb(root.row.rowId)
                }
                // Its help shows also while it is disabled, which is when it says why.
                Item {
                    implicitWidth: syncButton.implicitWidth
                    implicitHeight: syncButton.implicitHeight
                    HoverHandler { id: syncHover }
                    GhostButton {
                        id: syncButton
                        objectName: "syncThisSession"
                        anchors.fill: parent
                        text: "Sync This Session"
                        enabled: !root.row.skipped && !root.syncing
                        onClicked: root.model.syncSelected()
                    }
                    VlToolTip {
                        objectName: "syncHelp"
                        shown: syncHover.hovered || syncButton.visualFocus
                        text: root.row.skipped ? "Opt this repo in under Projects & Sync first" : "Upload this session now"
                    }
                }
                GhostButton {
                    id: showLog
                    objectName: "showLog"
                    iconName: "folder"
                    enabled: (root.row.file ?? "") !== ""
                    Accessible.name: "Show the log file in the file manager"
                    VlToolTip { shown: showLog.hovered; text: "Show the log file in the file manager" }
                    onClicked: root.model.reveal(root.row.rowId)
                }
            }
        }

        Hairline { Layout.fillWidth: true }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            StatePlaceholder {
                objectName: "transcriptPlaceholder"
                anchors.fill: parent
                visible: root.model.transcriptKind !== SessionsModel.Loaded
                kind: root.model.transcriptKind === SessionsModel.Failed ? Design.Error : Design.Loading
                title: root.model.transcriptKind === SessionsModel.Failed ? "No transcript" : "Building the redacted record\u2026"
                message: root.model.transcriptKind === SessionsModel.Failed ? root.model.transcriptError : undefined
                systemImage: "inbox"
            }

            ListView {
                id: turns
                objectName: "transcriptTurns"
                anchors.fill: parent
                visible: root.model.transcriptKind === SessionsModel.Loaded
                clip: true
                spacing: 12
                cacheBuffer: 800
                leftMargin: 16
                rightMargin: 16
                topMargin: 16
                bottomMargin: 16
                model: root.transcript
                ScrollBar.vertical: VlScrollBar { policy: ScrollBar.AlwaysOn }

                // qmllint disable unqualified
                // Unbound (no pragma): Qt 6.4's list view cannot make a bound header here.
                header: ColumnLayout {
                    width: turns.width - 32
                    spacing: 12
                    RowLayout {
                        spacing: 6
                        Layout.bottomMargin: 12
                        Icon { name: "check-seal"; size: 11 }
                        VlText {
                            objectName: "redactionNote"
                            Layout.fillWidth: true
                            text: root.transcript.redactionNote
                            font: Theme.textFont(12)
                            color: Theme.ink3
                            wrapMode: Text.Wrap
                        }
                    }
                    VlText {
                        objectName: "truncatedNote"
                        visible: root.transcript.truncated
                        text: "Truncated to fit the upload limit."
                        font: Theme.textFont(12)
                        color: Theme.ink3
                    }
                    VlText {
                        objectName: "bodyWarning"
                        Layout.fillWidth: true
                        visible: root.transcript.hasBody
                        text: "Shown as the exact text sync sends (redaction left it unparseable as JSON)."
                        font: Theme.textFont(12)
                        color: Theme.warn
                        wrapMode: Text.Wrap
                    }
                    VlSelectableText {
                        objectName: "rawBody"
                        Layout.fillWidth: true
                        visible: root.transcript.hasBody
                        text: root.transcript.body
                        font: Theme.monoFont(12)
                        color: Theme.ink2
                    }
                }

                delegate: TurnBubble {
                    required property var model
                    width: turns.width - 32
                    turn: model.turn
                    transcript: root.transcript
                }
                // qmllint enable unqualified
            }
        }
    }
}
