import QtQuick
import Velmora.Bar

// Slack is managed on the service's web page; the card says so and opens it.
SettingsCard {
    id: root

    property var page: null

    objectName: "slackCard"
    title: "Slack"

    SettingsRow {
        title: "Connection"
        VlText {
            text: "Managed on the web"
            font: Theme.textFont(13)
            color: Theme.ink3
        }
    }
    VlRow {
        GhostButton {
            objectName: "manageSlackButton"
            small: true
            text: "Manage Slack in the Browser\u2026"
            onClicked: root.page.openSettingsWebPage()
        }
    }
}
