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

    // Laid out by anchors and positioners, not layouts: the facts and the actions wrap to the
    // pane's width, and every row takes the height its lines need once that width is known.
    Item {
        anchors.fill: parent
        visible: root.hasRow

        Column {
            id: header
            objectName: "sessionHeader"
            x: 20
            y: 14
            width: parent.width - 40
            spacing: 14

            PaneHeader {
                width: header.width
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

            // A label and its value a row.
            Column {
                id: facts
                objectName: "facts"
                width: header.width
                spacing: 6

                readonly property bool showsSubagents: root.model.transcriptKind === SessionsModel.Loaded
                                                       && root.transcript.subagentSummary !== ""

                SessionFact {
                    label: "Repo"
                    valueName: "repoValue"
                    value: root.row.repo ?? ""
                    mono: true
                    selectable: true
                }
                SessionFact {
                    label: "Branch"
                    valueName: "branchValue"
                    value: root.row.branch ?? ""
                    mono: true
                    elide: Text.ElideMiddle
                }
                SessionFact { label: "Last active"; valueName: "lastActiveValue"; value: root.row.lastActive ?? "" }
                SessionFact { label: "Models"; valueName: "modelsValue"; value: root.row.models ?? ""; mono: true }
                SessionFact {
                    visible: facts.showsSubagents
                    label: "Subagents"
                    valueName: "subagentsValue"
                    value: root.transcript.subagentSummary
                }
                SessionFact { label: "Usage"; valueName: "usageValue"; value: root.row.usage ?? "" }
                SessionFact {
                    visible: root.row.error !== undefined
                    label: "Error"
                    valueName: "errorValue"
                    value: root.row.error ?? ""
                    color: Theme.danger
                }
                SessionFact {
                    visible: root.row.synced !== undefined
                    label: "Synced"
                    valueName: "syncedValue"
                    value: root.row.synced ?? ""
                }
            }

            // The actions, on as many lines as the pane's width asks.
            Flow {
                objectName: "sessionActions"
                width: header.width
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
                    width: implicitWidth
                    height: implicitHeight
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

        Hairline {
            id: rule
            y: header.y + header.height + 14
            width: parent.width
        }

        Item {
            anchors.top: rule.bottom
            anchors.bottom: parent.bottom
            width: parent.width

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
