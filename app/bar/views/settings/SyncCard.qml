import QtQuick
import Velmora.Kit
import Velmora.Bar

// The switches of background syncing on this computer, the command-line program it runs,
// the login item, and the way to the Projects & Sync page.
SettingsCard {
    id: root

    property var bar: null
    property QtObject router

    // The tray's label of the program reads "CLI: <path>" or "CLI: not found".
    readonly property string cliText: bar ? String(bar.cliPathLabel).replace(/^CLI: /, "") : "not found"

    objectName: "syncCard"
    title: "Sync on this computer"

    ToggleRow {
        objectName: "pausedRow"
        title: "Pause all syncing"
        checked: root.bar ? root.bar.paused : false
        onToggled: (on) => root.bar.paused = on
    }
    ToggleRow {
        objectName: "liveSyncRow"
        title: "Live sync"
        checked: root.bar ? root.bar.liveSync : false
        onToggled: (on) => root.bar.liveSync = on
    }
    ToggleRow {
        objectName: "autoSyncRow"
        title: "Sync everything every 15 minutes"
        checked: root.bar ? root.bar.autoSync : false
        onToggled: (on) => root.bar.autoSync = on
    }
    ToggleRow {
        objectName: "notificationsRow"
        title: "Notifications"
        checked: root.bar ? root.bar.notifications : false
        onToggled: (on) => root.bar.notifications = on
    }
    SettingsRow {
        title: "CLI"
        VlText {
            objectName: "cliPath"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 320)
            text: root.cliText
            font: Theme.monoFont(11)
            color: Theme.ink3
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
        GhostButton {
            objectName: "chooseCLIButton"
            anchors.verticalCenter: parent.verticalCenter
            small: true
            text: "Choose\u2026"
            onClicked: root.bar.chooseCLI()
        }
        GhostButton {
            objectName: "defaultCLIButton"
            anchors.verticalCenter: parent.verticalCenter
            small: true
            text: "Default"
            onClicked: root.bar.resetCLI()
        }
    }
    ToggleRow {
        objectName: "loginRow"
        title: "Launch at login"
        checked: root.bar ? root.bar.launchAtLogin : false
        onToggled: (on) => root.bar.setLaunchAtLogin(on)
    }
    VlRow {
        GhostButton {
            objectName: "projectsButton"
            small: true
            text: "Projects && Sync\u2026"
            onClicked: root.router.destination = Destination.Projects
        }
    }
}
