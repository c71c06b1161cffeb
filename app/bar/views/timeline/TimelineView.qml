import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Agent Sessions page: the sessions synced to the service by day on the left, the one
// chosen, as the service keeps it, on the right. State and requests are the model's.
Item {
    id: root

    property WorkspaceModel workspace
    // Made with the page and kept while it lives: filter, selection and pages stay with it.
    property var model: TimelineModel { workspace: root.workspace }

    objectName: "timelinePage"

    Component.onCompleted: root.model.start()

    function listKind(load) {
        return load === TimelineModel.Loaded ? Design.Empty
             : load === TimelineModel.Failed ? Design.Error : Design.Loading
    }
    function listTitle(load) {
        return load === TimelineModel.Loaded ? "No synced sessions"
             : load === TimelineModel.Failed ? "Could not load sessions" : "Loading synced sessions\u2026"
    }
    function listMessage(load, error) {
        return load === TimelineModel.Loaded ? "Opt a repo in under Projects & Sync and its sessions land here."
             : load === TimelineModel.Failed ? error : undefined
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHead {
            objectName: "header"
            title: "Agent Sessions"
            detail: root.model.subtitle

            ProjectPicker {
                least: 170
                selection: root.model.project
                names: root.model.projects.map((project) => project.value)
                labels: root.model.projects.map((project) => project.text)
                onChosen: (name) => root.model.project = name
            }
            GhostButton {
                objectName: "reload"
                small: true
                text: "Reload"
                iconName: "refresh"
                onClicked: root.model.reload()
            }
            GhostButton {
                id: openInBrowser
                objectName: "openInBrowser"
                small: true
                text: "Open in Browser"
                iconName: "globe"
                VlToolTip { shown: openInBrowser.hovered; text: "Open this list in Velmora on the web" }
                onClicked: DesktopActions.openLink(root.model.webURL())
            }
        }
        Hairline { Layout.fillWidth: true }

        PaneSplit {
            objectName: "split"
            Layout.fillWidth: true
            Layout.fillHeight: true
            listMinimum: 320
            listPreferred: 380
            listMaximum: 520
            detailMinimum: 420
            detailWanted: root.model.selection !== ""
            listFocus: list
            onBack: root.model.selection = ""

            list: Item {
                objectName: "listPane"

                VlMasterList {
                    id: list
                    objectName: "sourceList"
                    Accessible.name: "Synced sessions"
                    anchors.fill: parent
                    visible: root.model.sourceCount > 0
                    lines: root.model.dayLines
                    selection: root.model.selection
                    // Explicit components, unbound: the list makes its rows and footer in its own
                    // context, where a bound component cannot be made (and where this qmllint
                    // cannot see the page's ids).
                    row: Component { TimelineRow {} }
                    onSelected: (id) => root.model.selection = id
                    // qmllint disable unqualified
                    footer: Component {
                        TimelineFooter {
                            width: list.width - list.leftMargin - list.rightMargin
                            model: root.model
                        }
                    }
                    // qmllint enable unqualified
                }
                StatePlaceholder {
                    objectName: "listPlaceholder"
                    anchors.fill: parent
                    visible: root.model.sourceCount === 0
                    kind: root.listKind(root.model.load)
                    title: root.listTitle(root.model.load)
                    message: root.listMessage(root.model.load, root.model.loadError)
                    systemImage: root.model.load === TimelineModel.Loaded ? "clock-check" : "inbox"
                    retryable: root.model.load === TimelineModel.Failed
                    onRetry: root.model.reload()
                }
            }
            detail: TimelineDetail {
                objectName: "detailPane"
                model: root.model
            }
        }
    }
}
