import QtQuick
import QtQuick.Layouts
import Velmora.Bar
import Velmora.Kit

// The updater's card: the running version, automatic checks, the newer release with its
// install and skip buttons, one status line per step, and a manual check. It owns no state:
// everything is the update model's.
SettingsCard {
    id: root

    // The update model (or a stand-in with the same members).
    property var updates
    // Moves "Last checked" along while the page shows.
    property int clockTick: 0

    readonly property bool hasUpdates: !!updates
    readonly property int updateState: hasUpdates ? updates.state : UpdateModel.Idle
    readonly property bool busy: hasUpdates && updates.busy
    readonly property bool hasRelease: hasUpdates && updates.newerVersion !== ""
    readonly property bool downloading: updateState === UpdateModel.Downloading && hasUpdates && updates.progress >= 0

    // The status line for the state: its text and whether it tells of a failure.
    function statusText() {
        switch (updateState) {
        case UpdateModel.Checking: return "Checking for updates\u2026"
        case UpdateModel.UpToDate: return "Velmora is up to date."
        case UpdateModel.Verifying: return "Verifying the download\u2026"
        case UpdateModel.ReadyToInstall: return "Preparing the update\u2026"
        case UpdateModel.Installing: return "Relaunching\u2026"
        case UpdateModel.Failed: return updates.failureText
        default: return ""
        }
    }

    objectName: "updatesCard"
    title: "Updates"

    Timer {
        interval: 30000
        repeat: true
        running: root.visible
        onTriggered: root.clockTick += 1
    }

    SettingsRow {
        title: "Current version"
        VlText {
            objectName: "currentVersion"
            text: root.hasUpdates ? root.updates.currentVersion : ""
            font: Theme.monoFont(11)
            color: Theme.ink2
        }
    }
    ToggleRow {
        objectName: "autoCheckRow"
        title: "Automatically check for updates"
        checked: root.hasUpdates && root.updates.autoCheck
        onToggled: on => root.updates.autoCheck = on
    }
    SettingsRow {
        title: "Last checked"
        VlText {
            objectName: "lastChecked"
            text: {
                root.clockTick
                if (!root.hasUpdates)
                    return ""
                root.updates.lastChecked  // a check that answered shows its time at once, not a minute later
                return root.updates.lastCheckedText()
            }
            font: Theme.textFont(13)
            color: Theme.ink3
        }
    }
    VlRow {
        objectName: "releaseBlock"
        visible: root.hasRelease

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 10

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6

                VlText {
                    objectName: "releaseTitle"
                    Layout.fillWidth: true
                    text: root.hasRelease ? "Version " + root.updates.newerVersion + " is available" : ""
                    font: Theme.textFont(14, Font.DemiBold)
                    color: Theme.ink
                    wrapMode: Text.Wrap
                }
                VlText {
                    objectName: "skippedNotice"
                    Layout.fillWidth: true
                    visible: root.hasRelease && root.updates.newerSkipped
                    text: "You skipped this version. It will not be offered again; you can still install it here."
                    font: Theme.textFont(13)
                    color: Theme.ink3
                    wrapMode: Text.Wrap
                }
                // Release notes are written in Markdown: lists and emphasis read as such.
                MarkdownView {
                    objectName: "releaseNotes"
                    Layout.fillWidth: true
                    Layout.preferredHeight: contentHeight
                    interactive: false
                    spacing: 6
                    visible: root.hasRelease && root.updates.newerNotes !== ""
                    markdown: root.hasRelease ? root.updates.newerNotes : ""
                    bodyFont: Theme.textFont(13)
                    bodyColor: Theme.ink3
                }
            }

            RowLayout {
                objectName: "downloadProgress"
                Layout.fillWidth: true
                visible: root.downloading
                spacing: 8

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    VlText {
                        text: "Downloading\u2026"
                        font: Theme.textFont(12)
                        color: Theme.ink3
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 6
                        radius: 3
                        color: Theme.line2
                        Rectangle {
                            objectName: "progressFill"
                            width: parent.width * Math.max(0, Math.min(1, root.hasUpdates ? root.updates.progress : 0))
                            height: parent.height
                            radius: 3
                            color: Theme.accent
                        }
                    }
                }
                GhostButton {
                    objectName: "cancelDownloadButton"
                    small: true
                    text: "Cancel"
                    onClicked: root.updates.cancelDownload()
                }
            }

            RowLayout {
                objectName: "installButtons"
                visible: root.hasUpdates && root.updates.canInstallInPlace
                spacing: 8

                PrimaryButton {
                    objectName: "installButton"
                    small: true
                    text: "Install and Relaunch"
                    enabled: !root.busy
                    onClicked: root.updates.installUpdate()
                }
                GhostButton {
                    objectName: "skipButton"
                    small: true
                    text: "Skip This Version"
                    enabled: !root.busy
                    onClicked: root.updates.skip()
                }
                GhostButton {
                    objectName: "releaseNotesButton"
                    small: true
                    text: "Release notes"
                    onClicked: root.updates.openReleasePage()
                }
            }

            ColumnLayout {
                objectName: "moveHint"
                Layout.fillWidth: true
                visible: root.hasUpdates && !root.updates.canInstallInPlace
                spacing: 8

                VlText {
                    objectName: "moveHintText"
                    Layout.fillWidth: true
                    text: root.hasUpdates ? root.updates.moveHint : ""
                    font: Theme.textFont(13)
                    color: Theme.ink3
                    wrapMode: Text.Wrap
                }
                // Here the release page is where the new version is had: named for that.
                GhostButton {
                    objectName: "downloadPageButton"
                    small: true
                    text: "Open Download Page"
                    onClicked: root.updates.openReleasePage()
                }
            }
        }
    }
    VlRow {
        objectName: "statusRow"
        visible: root.statusText() !== ""

        VlText {
            objectName: "statusText"
            anchors.left: parent.left
            anchors.right: parent.right
            text: root.statusText()
            font: Theme.textFont(13)
            color: root.updateState === UpdateModel.Failed ? Theme.danger : Theme.ink3
            wrapMode: Text.Wrap
        }
    }
    VlRow {
        GhostButton {
            objectName: "checkButton"
            small: true
            text: "Check for Updates"
            enabled: !root.busy
            onClicked: root.updates.checkForUpdates()
        }
    }
}
