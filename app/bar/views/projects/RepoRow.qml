pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// One repository of the Projects card: its folder, name, path, session count and opt-in
// switch; when it is opted in as a project of its own, the project's workspace and why.
VlRow {
    id: root

    // An entry of the page's `repos`.
    required property var repo
    property var workspaces: []

    signal optIn(bool on)
    signal workspaceChosen(string value)
    signal pinChosen(string folder, string workspace)

    objectName: "repoRow"

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Item {
                implicitWidth: 18
                implicitHeight: 14
                Icon {
                    objectName: "repoIcon"
                    anchors.centerIn: parent
                    name: root.repo.optedIn ? "folder-fill" : "folder"
                    size: 14
                    color: root.repo.optedIn ? Theme.accent : Theme.ink3
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                VlText {
                    objectName: "repoName"
                    Layout.fillWidth: true
                    text: root.repo.name
                    font: Theme.textFont(14, Font.DemiBold)
                    color: Theme.ink
                    elide: Text.ElideRight
                }
                VlText {
                    objectName: "repoPath"
                    Layout.fillWidth: true
                    text: root.repo.displayPath
                    font: Theme.monoFont(11)
                    color: Theme.ink3
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
            Tag {
                objectName: "repoCount"
                Layout.leftMargin: 12
                style: Tag.Style.Dashed
                text: root.repo.sessionCount
            }
            VlSwitch {
                objectName: "repoSwitch"
                label: root.repo.name
                checked: root.repo.optedIn
                onToggled: {
                    // The row shows what the sessions model says, not the click.
                    const wanted = checked
                    checked = Qt.binding(() => root.repo.optedIn)
                    root.optIn(wanted)
                }
            }
        }

        ColumnLayout {
            objectName: "workspaceBlock"
            visible: root.repo.hasProject === true
            spacing: 6

            RowLayout {
                spacing: 8
                VlText {
                    text: "Workspace"
                    font: Theme.textFont(12)
                    color: Theme.ink3
                }
                VlPicker {
                    objectName: "workspacePicker"
                    Accessible.name: "Workspace"
                    font: Theme.textFont(12)
                    textRole: "text"
                    valueRole: "value"
                    model: root.repo.choices ?? []
                    currentIndex: root.repo.chosenIndex ?? 0
                    onActivated: (index) => {
                        const value = valueAt(index)
                        currentIndex = Qt.binding(() => root.repo.chosenIndex ?? 0)
                        root.workspaceChosen(value)
                    }
                }
            }
            Repeater {
                model: root.repo.hint ?? []
                VlText {
                    required property string modelData
                    objectName: "hintSentence"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 600
                    text: modelData
                    font: Theme.textFont(12)
                    color: Theme.ink3
                    wrapMode: Text.Wrap
                }
            }
            Repeater {
                model: root.repo.nested ?? []
                RowLayout {
                    id: nestedLine
                    required property var modelData
                    spacing: 8
                    VlText {
                        objectName: "nestedLine"
                        text: nestedLine.modelData.line
                        font: Theme.textFont(11)
                        color: Theme.ink3
                    }
                    PinMenuButton {
                        objectName: "nestedPin"
                        visible: nestedLine.modelData.pinnable
                        title: nestedLine.modelData.title
                        workspaces: root.workspaces
                        onPinned: (workspace) => root.pinChosen(nestedLine.modelData.folder, workspace)
                    }
                }
            }
            PinMenuButton {
                objectName: "projectPin"
                visible: !!root.repo.projectPin
                title: root.repo.projectPin ? root.repo.projectPin.title : ""
                workspaces: root.workspaces
                onPinned: (workspace) => root.pinChosen(root.repo.projectPin.folder, workspace)
            }
        }
    }
}
