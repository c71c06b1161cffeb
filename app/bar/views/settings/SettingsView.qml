import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Settings page: one scrolling column of cards. The page's own state (server field,
// model connections, tokens, the editor sheet) is `page`, made with the page; the cards
// read the app's models and change things only through them. Every destructive action
// asks first, through the one confirmation below.
Item {
    id: root

    property var workspace: null
    property Router router
    property var bar: null
    property RunnerModel runner
    property UpdateModel updates
    // The page's state, made with the page (a view test hands a stand-in).
    property var page: SettingsModel {
        workspace: root.workspace as WorkspaceModel
        bar: root.bar as BarModel
    }

    readonly property bool signedIn: !!workspace && workspace.signedIn === true

    objectName: "settingsPage"

    // Asks with the title, the detail and the confirming button; runs `action` only when confirmed.
    function confirmDestructive(title, detail, button, action) {
        confirm.title = title
        confirm.message = detail
        confirm.confirmText = button
        confirm.action = action
        confirm.open()
    }

    Connections {
        target: root.page
        ignoreUnknownSignals: true
        function onOpenUrlRequested(url) { DesktopActions.openLink(url) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHead { title: "Settings" }
        Hairline {}

        PageColumn {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AccountCard {
                Layout.fillWidth: true
                page: root.page
                workspace: root.workspace
                onDestructive: (title, detail, button, action) => root.confirmDestructive(title, detail, button, action)
            }
            WorkspaceCard {
                Layout.fillWidth: true
                visible: root.signedIn
                workspace: root.workspace
                page: root.page
                onDestructive: (title, detail, button, action) => root.confirmDestructive(title, detail, button, action)
            }
            ModelsCard {
                Layout.fillWidth: true
                visible: root.signedIn
                page: root.page
                onDestructive: (title, detail, button, action) => root.confirmDestructive(title, detail, button, action)
            }
            TokensCard {
                Layout.fillWidth: true
                visible: root.signedIn
                page: root.page
                onDestructive: (title, detail, button, action) => root.confirmDestructive(title, detail, button, action)
            }
            RunnerSettingsCard {
                Layout.fillWidth: true
                runner: root.runner
            }
            SlackCard {
                Layout.fillWidth: true
                page: root.page
            }
            SyncCard {
                Layout.fillWidth: true
                bar: root.bar
                router: root.router
            }
            UpdatesCard {
                Layout.fillWidth: true
                updates: root.updates
            }
        }
    }

    ConfirmDialog {
        id: confirm
        objectName: "confirmDialog"

        property var action: null

        destructive: true
        onAccepted: {
            const run = action
            action = null
            if (run)
                run()
        }
        onRejected: action = null
    }

    ModelEditorSheet {
        objectName: "editorSheet"
        editor: root.page ? root.page.editor : null
    }
}
