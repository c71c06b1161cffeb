pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Agent Sessions page: the sessions synced to the service by day on the left, the one
// chosen, as the service keeps it, on the right. State and requests are the model's.
Item {
    id: root

    property QtObject workspace
    property QtObject router
    // Made with the page and kept while it lives: filter, selection and pages stay with it.
    property QtObject model: TimelineModel { workspace: root.workspace }

    objectName: "timelinePage"

    Component.onCompleted: root.model.start()

    // "All Projects", then, when there are projects, a divider and one item per project.
    function pickerItems(projects) {
        const items = [{ text: "All Projects", value: "", divider: false }]
        if (projects.length > 0)
            items.push({ text: "", value: "", divider: true })
        for (const project of projects)
            items.push({ text: project.text, value: project.value, divider: false })
        return items
    }
    function pickerIndex(items, project) {
        for (let i = 0; i < items.length; ++i)
            if (!items[i].divider && items[i].value === project)
                return i
        return 0
    }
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

        PaneHeader {
            objectName: "header"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            title: "Agent Sessions"
            detail: root.model.subtitle

            ComboBox {
                id: projectPicker
                objectName: "projectPicker"
                width: Math.max(170, implicitWidth)
                height: 28
                font: Theme.textFont(12)
                textRole: "text"
                model: root.pickerItems(root.model.projects)
                currentIndex: root.pickerIndex(projectPicker.model, root.model.project)
                onActivated: (index) => {
                    const choice = projectPicker.model[index]
                    if (!choice.divider)
                        root.model.project = choice.value
                    // The divider chooses nothing: the shown item follows the filter again.
                    projectPicker.currentIndex = Qt.binding(() => root.pickerIndex(projectPicker.model, root.model.project))
                }
                delegate: ItemDelegate {
                    id: choice
                    required property var modelData
                    required property int index
                    width: projectPicker.width
                    enabled: !choice.modelData.divider
                    height: choice.modelData.divider ? 9 : implicitHeight
                    contentItem: Item {
                        implicitHeight: label.implicitHeight
                        VlText {
                            id: label
                            anchors.fill: parent
                            visible: !choice.modelData.divider
                            text: choice.modelData.text
                            font: Theme.textFont(12)
                            color: Theme.ink
                        }
                        Hairline {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            visible: choice.modelData.divider
                        }
                    }
                }
                Accessible.name: "Project"
            }
            GhostButton {
                objectName: "reload"
                small: true
                text: "Reload"
                iconName: "refresh"
                onClicked: root.model.reload()
            }
            GhostButton {
                objectName: "openInBrowser"
                small: true
                text: "Open in Browser"
                iconName: "globe"
                ToolTip.visible: hovered
                ToolTip.text: "Open this list in Velmora on the web"
                onClicked: DesktopActions.openLink(root.model.webURL())
            }
        }
        Hairline { Layout.fillWidth: true }

        SplitView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            handle: Rectangle {
                implicitWidth: 1
                color: Theme.line2
            }

            Item {
                objectName: "listPane"
                SplitView.minimumWidth: 320
                SplitView.preferredWidth: 380
                SplitView.maximumWidth: 520

                BrandList {
                    id: list
                    objectName: "sourceList"
                    anchors.fill: parent
                    visible: root.model.sourceCount > 0
                    groups: root.model.dayGroups
                    selection: root.model.selection
                    // Explicit components: each row gets its required item when it is made.
                    row: Component { TimelineRow {} }
                    onSelected: (id) => root.model.selection = id
                    footer: Component {
                        TimelineFooter {
                            width: list.width - list.leftMargin - list.rightMargin
                            model: root.model
                        }
                    }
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
            TimelineDetail {
                objectName: "detailPane"
                SplitView.minimumWidth: 420
                SplitView.fillWidth: true
                model: root.model
            }
        }
    }
}
