import QtQuick
import Velmora.Kit
import Velmora.Bar

// The switches of background syncing on this computer, the command-line program it runs,
// the login item, and the way to the Projects & Sync page.
SettingsCard {
    id: root

    property var bar: null
    property Router router

    readonly property string cliText: bar ? bar.cliPlace : "not found"

    objectName: "syncCard"
    title: "Sync on this computer"

    SyncSwitches {
        bar: root.bar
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
