import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Recent Sessions page: the sessions on this computer as a dry-run sync sees them,
// filtered from the toolbar, with the selected one beside the table.
Item {
    id: root

    // The sessions both local pages share; none shows the first-load placeholder.
    property SessionsModel model

    readonly property int load: model ? model.load : SessionsModel.Idle
    readonly property bool hasRows: model ? model.totalCount > 0 : false

    objectName: "sessionsPage"

    Component.onCompleted: if (root.model && root.model.load === SessionsModel.Idle) root.model.reload()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHead {
            objectName: "sessionsToolbar"
            title: "Recent Sessions"
            detail: root.model ? root.model.subtitle : ""

            // The first to give way when the page narrows.
            VlField {
                id: searchFrame
                Layout.fillWidth: true
                Layout.minimumWidth: 80
                Layout.maximumWidth: 220
                topPadding: 0
                bottomPadding: 0
                focused: searchFrame.contentItem.activeFocus
                contentItem: VlTextField {
                    objectName: "sessionsSearch"
                    placeholderText: "Filter sessions"
                    text: root.model ? root.model.search : ""
                    onTextEdited: if (root.model) root.model.search = text
                }
            }
            GhostButton {
                id: optedInOnly
                objectName: "optedInOnly"
                small: true
                checkable: true
                checked: root.model ? root.model.optedInOnly : false
                iconName: "check-seal"
                text: "Opted-in Only"
                VlToolTip { shown: optedInOnly.hovered; text: "Show only sessions from opted-in repositories" }
                onToggled: if (root.model) root.model.optedInOnly = checked
            }
            ProjectPicker {
                help: ""
                selection: root.model ? root.model.projectFilter : ""
                names: root.model ? root.model.projectNames : []
                onChosen: (name) => { if (root.model) root.model.projectFilter = name }
            }
            GhostButton {
                id: reload
                objectName: "reload"
                small: true
                iconName: "refresh"
                text: "Reload"
                enabled: root.load !== SessionsModel.Loading
                VlToolTip { shown: reload.hovered; text: "Re-read local sessions (nothing is sent)" }
                onClicked: root.model.reload()
            }
        }

        Hairline { Layout.fillWidth: true }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            StatePlaceholder {
                objectName: "sessionsPlaceholder"
                anchors.fill: parent
                visible: !root.hasRows
                kind: root.load === SessionsModel.Failed ? Design.Error
                    : root.load === SessionsModel.Loaded ? Design.Empty : Design.Loading
                title: root.load === SessionsModel.Failed ? "Could not read sessions"
                     : root.load === SessionsModel.Loaded ? "No agent sessions" : "Reading local agent sessions\u2026"
                message: root.load === SessionsModel.Failed ? root.model.loadError
                       : root.load === SessionsModel.Loaded ? "Claude Code and Codex sessions on this computer appear here."
                       : undefined
                systemImage: root.load === SessionsModel.Loaded ? "chats" : "inbox"
                retryable: root.load === SessionsModel.Failed
                onRetry: root.model.reload()
            }

            Loader {
                anchors.fill: parent
                active: root.hasRows
                // Read unbound: a bound component cannot be made by a Loader in a page that
                // another file's component made.
                // qmllint disable unqualified
                sourceComponent: PaneSplit {
                    objectName: "sessionsSplit"
                    listMinimum: 520
                    listPreferred: 640
                    detailMinimum: 320
                    // Narrow while it has nothing to show but the prompt to pick a row; then
                    // wider, as far as the table keeps its columns' least widths.
                    detailPreferred: detailWanted ? Math.max(320, Math.min(400, room - table.leastWidth)) : 320
                    detailMaximum: 560
                    detailFills: false
                    detailWanted: root.model.selection !== ""
                    list: SessionTable { id: table; model: root.model }
                    listFocus: table.rows
                    detail: SessionDetail { model: root.model }
                    onBack: root.model.selection = ""
                }
                // qmllint enable unqualified
            }
        }
    }
}
