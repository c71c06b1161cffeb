pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Projects & Sync page: the sync switches, the repositories the local sessions belong
// to with their opt-in and workspace, and the workspaces whose sessions wait for a sign-in.
// It keeps nothing: every change goes to the sync controller and shows once published.
Item {
    id: root

    property var workspace: null
    property var bar: null
    // The sessions both local pages share (its load state and reload).
    property var model: null
    // The repositories as the page draws them, made with the page (a view test hands a stand-in).
    property var page: ProjectsPage {
        sessions: root.model as SessionsModel
        workspaces: root.workspaces
    }

    readonly property string title: "Projects & Sync"
    readonly property var workspaces: workspace && workspace.workspaces ? workspace.workspaces : []
    readonly property var repos: page ? page.repos : []
    readonly property var held: bar && bar.held ? bar.held : []
    readonly property string projectsError: bar && bar.projectsError ? bar.projectsError : ""
    readonly property bool loading: !!model && model.load === SessionsModel.Loading

    objectName: "projectsPage"

    Component.onCompleted: if (root.model && root.model.load === SessionsModel.Idle) root.model.reload()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHead { title: root.title }
        Hairline {}

        PageColumn {
            Layout.fillWidth: true
            Layout.fillHeight: true

            SettingsCard {
                objectName: "syncCard"
                Layout.fillWidth: true
                title: "Sync"

                SyncSwitches {
                    bar: root.bar
                    pausedNote: "Stops live and scheduled sync. Sync Now still works."
                    liveSyncNote: root.page ? root.page.liveSyncNote : undefined
                    notificationsNote: "On upload and on error, at most one every few minutes."
                }
            }

            SettingsCard {
                objectName: "projectsCard"
                Layout.fillWidth: true
                title: "Projects"
                footer: "Only sessions whose every working directory sits inside an opted-in repository upload. "
                        + "The CLI enforces this and redacts locally before anything leaves the computer."

                VlRow {
                    objectName: "reposPlaceholder"
                    visible: root.repos.length === 0
                    RowLayout {
                        spacing: 8
                        VlBusyIndicator {
                            visible: root.loading
                            running: visible
                        }
                        VlText {
                            objectName: "reposPlaceholderText"
                            text: root.loading ? "Reading local sessions\u2026"
                                               : "No repositories yet. Agent sessions on this computer will list their repos here."
                            font: Theme.textFont(13)
                            color: Theme.ink3
                        }
                    }
                }
                Repeater {
                    model: root.repos
                    RepoRow {
                        required property var modelData
                        repo: modelData
                        workspaces: root.workspaces
                        onOptIn: (on) => root.page.setOptedIn(modelData.path, on)
                        onWorkspaceChosen: (value) => root.page.setWorkspace(modelData.path, value)
                        onPinChosen: (folder, workspace) => root.page.pin(modelData.path, folder, workspace)
                    }
                }
                VlRow {
                    objectName: "projectsErrorRow"
                    visible: root.projectsError !== ""
                    Notice {
                        objectName: "projectsError"
                        width: parent.width
                        kind: Notice.Kind.Error
                        text: root.projectsError
                    }
                }
                VlRow {
                    GhostButton {
                        objectName: "addProject"
                        small: true
                        text: "Add Project\u2026"
                        onClicked: root.bar.addProject()
                    }
                }
            }

            SettingsCard {
                objectName: "heldCard"
                Layout.fillWidth: true
                visible: root.held.length > 0
                title: "Waiting for a sign-in"
                footer: "These sessions stay on this computer until their workspace is signed in. Pick that workspace "
                        + "on the page that opens. They are never sent to another workspace."

                Repeater {
                    model: root.held
                    VlRow {
                        id: heldRow
                        required property var modelData
                        objectName: "heldRow"
                        RowLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            spacing: 12
                            Icon {
                                objectName: "heldIcon"
                                name: heldRow.modelData.denied ? "warning" : "person-alert"
                                size: 14
                                color: Theme.ink2
                            }
                            VlText {
                                objectName: "heldMessage"
                                Layout.fillWidth: true
                                text: heldRow.modelData.message
                                font: Theme.textFont(13)
                                color: Theme.ink2
                                wrapMode: Text.Wrap
                            }
                            GhostButton {
                                objectName: "heldSignIn"
                                visible: !heldRow.modelData.denied
                                small: true
                                text: "Sign In"
                                onClicked: root.workspace.startSignIn()
                            }
                        }
                    }
                }
            }
        }
    }
}
